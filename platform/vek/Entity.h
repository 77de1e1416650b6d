#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "vek/Ptr.h"
#include "vek/Types.h"
#include "vek/Value.h"

namespace Vek {

class Entity;
class ReactorBase;
class Type;

// Sees every change in one tree of entities, before any reactor does.
class Observer {
 public:
  virtual ~Observer() = default;
  // `key` is as for Vek::Attribute.
  virtual void onChange(const Entity& entity, AttributeId attribute, const void* key) = 0;
};

// Overloads on these count an entity's attributes while its class is being declared.
template <AttributeId count>
struct AttributeCount : AttributeCount<count - 1> {
  static constexpr AttributeId value = count;
};
template <>
struct AttributeCount<0> {
  static constexpr AttributeId value = 0;
};
using MostAttributes = AttributeCount<64>;

// A named object whose attributes (vek/Attributes.h) tell reactors of their changes.
class Entity : public PtrInterface {
 public:
  explicit Entity(Name name) : name_(std::move(name)) {}

  static const Type& staticType();
  virtual const Type& fwkType() const { return staticType(); }
  std::string_view attributeString(AttributeId attribute) const;

  const Name& name() const { return name_; }

  // The entity that owns this one, and in which of its attributes; null once it has been removed.
  Entity* parent() const { return parent_; }
  AttributeId parentAttribute() const { return parentAttribute_; }
  void parentIs(Entity* parent, AttributeId attribute = 0) {
    parent_ = parent;
    parentAttribute_ = attribute;
  }

  // Counts on the root of a tree only.
  void observerIs(Observer* observer) { observer_ = observer; }
  // Whether a change of the attribute runs a handler inside the write.
  bool hasImmediateReactor(AttributeId attribute) const;

  // Switches every machine that the entity owns, however deep.
  void ownedNotificationActiveIs(bool active);

  // For setters: announces a change that has been made.
  void notify(AttributeId attribute, const void* key = nullptr) const;

  static AttributeCount<0> vekAttributeCount(AttributeCount<0>);

 protected:
  // Deletes the owned children (VEK_OWNED) in declaration order.
  void ownedDelAll();

 private:
  friend class ReactorBase;

  void reactorIs(ReactorBase* reactor) const;
  void reactorDel(ReactorBase* reactor) const;

  Name name_;
  Entity* parent_ = nullptr;
  Observer* observer_ = nullptr;
  AttributeId parentAttribute_ = 0;
  // A reactor that leaves during a notification leaves a null behind until the outermost one ends.
  mutable uint32_t notificationDepth_ = 0;
  mutable std::vector<ReactorBase*> reactors_;
};

// An entity that stands in a collection, named after its key.
template <class K>
class Entry : public Entity {
 public:
  using Key = K;

  explicit Entry(K key) : Entity(valueToStrep(key)), key_(std::move(key)) {}

  const K& key() const { return key_; }

 private:
  K key_;
};

// Names attribute `id` of entity class E to a reactor. Key is void unless the attribute is a collection.
template <class E, class Key = void>
struct Hook {
  AttributeId id;
};

}  // namespace Vek
