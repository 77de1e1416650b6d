#pragma once

// The storage of attributes, with the one implementation of their setters.

#include <string_view>
#include <utility>

#include "vek/Entity.h"
#include "vek/OrderedMap.h"

namespace Vek {

[[noreturn]] void throwNullArgument(const Entity& entity, std::string_view attribute);
[[noreturn]] void throwNullArgument(std::string_view className, std::string_view attribute);

template <class T>
void assign(Entity& owner, AttributeId attribute, T& stored, T value) {
  if (stored == value) return;
  std::swap(stored, value);
  owner.notify(attribute);
}

template <class K, class V>
class Collection : public OrderedMap<K, V> {
 public:
  void is(Entity& owner, AttributeId attribute, const K& key, V value) {
    if (this->set(key, std::move(value))) owner.notify(attribute, &key);
  }

  void del(Entity& owner, AttributeId attribute, const K& key) {
    if (this->erase(key)) owner.notify(attribute, &key);
  }
};

// Its entries have the collection's owner as their parent for exactly as long as they stand in it.
template <class K, class T>
class EntityCollection : public OrderedMap<K, Ptr<T>> {
 public:
  ~EntityCollection() {
    for (const auto& entry : *this) entry.value->parentIs(nullptr);
  }

  template <class... Argument>
  Ptr<T> is(Entity& owner, AttributeId attribute, const K& key, const Argument&... argument) {
    Ptr<T> entry = this->get(key);
    const bool isNew = !entry;
    if (isNew) entry = make<T>(key);
    (entry->vekArgumentIs(argument, isNew), ...);
    if (isNew) adopt(owner, attribute, key, entry);
    return entry;
  }

  // The key must be free.
  void adopt(Entity& owner, AttributeId attribute, const K& key, const Ptr<T>& entry) {
    entry->parentIs(&owner, attribute);
    this->set(key, entry);
    owner.notify(attribute, &key);
  }

  void del(Entity& owner, AttributeId attribute, const K& key) {
    const auto removed = this->erase(key);
    if (!removed) return;
    (*removed)->parentIs(nullptr);
    owner.notify(attribute, &key);
  }
};

}  // namespace Vek
