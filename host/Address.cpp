/*
 * Turns an address into the entity or the JSON text it leads to. entityAt() takes the names after
 * the path in pairs, a collection and a key, and goes down through entryOf(); jsonAt() hands them
 * to partOf(), which also passes through directories, single attributes and fields inside a value.
 * A step that leads nowhere ends the walk with a null pointer or the text "null".
 */
#include "host/Address.h"

#include <nlohmann/json.hpp>
#include <span>

#include "zerith/EntityJson.h"

namespace Host {
namespace {

using Content = Vek::Attribute::Content;
using Names = std::span<const std::string>;

constexpr const char* nothing = "null";

// Null for a text that is no key of the collection's.
Vek::Attribute::AnyKey keyOf(const Vek::Attribute& collection, const std::string& text) {
  try {
    return collection.parseKey(text);
  } catch (const Vek::RangeException&) {
    return nullptr;
  }
}

// Reflection ends at a value, so its fields are looked up in its text.
std::string fieldOf(const std::string& text, Names names) {
  if (names.empty()) return text;
  // A text that does not parse gives a discarded value, which contains no name, and neither does a
  // number or an array. With {"a":{"b":1}} and the names a and b, the first call passes on {"b":1}
  // and the second gives 1.
  const auto value = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  return value.contains(names[0]) ? fieldOf(value[names[0]].dump(), names.subspan(1)) : nothing;
}

std::string partOf(const Zerith::EntityJson& json, const Vek::Ptr<Vek::Entity>& entity, Names names) {
  if (!entity) return nothing;
  std::string text;
  if (names.empty()) {
    json.appendEntity(text, *entity);
    return text;
  }
  if (const Vek::Dir* dir = Vek::asDir(*entity)) {
    return partOf(json, dir->entityPtr(names[0]), names.subspan(1));
  }

  const Vek::Attribute* attribute = entity->fwkType().attribute(names[0]);
  if (!attribute || attribute->content() == Content::opaque) return nothing;
  // The whole attribute is wanted, or a field in its single value; names left over are fields.
  if (!attribute->isKeyed() || names.size() == 1) {
    json.appendAttribute(text, *entity, *attribute);
    return fieldOf(text, names.subspan(1));
  }
  const Vek::Attribute::AnyKey key = keyOf(*attribute, names[1]);
  if (!key) return nothing;
  // The collection and the key are used up, and the rest start afresh at the entry.
  if (attribute->content() == Content::entry) {
    return partOf(json, attribute->entity(*entity, key.get()), names.subspan(2));
  }
  json.appendMember(text, *entity, *attribute, key.get());
  return fieldOf(text, names.subspan(2));
}

}  // namespace

Address toAddress(const Json& json) {
  constexpr const char* expected = "expected a path, or an array of a path, names and keys";
  if (const auto* path = json.as<std::string>()) return {*path};
  const auto* parts = json.as<Json::Array>();
  // An empty array is refused too, since jsonAt() reads address[0] without a check.
  if (!parts || parts->empty()) throw Vek::RangeException(expected);
  Address address;
  for (const Json& part : *parts) {
    const auto* text = part.as<std::string>();
    if (!text) throw Vek::RangeException(std::string(expected) + ", each a string");
    address.push_back(*text);
  }
  return address;
}

Vek::Ptr<Vek::Entity> entryOf(const Vek::Entity& owner, const std::string& collection,
                              const std::string& key) {
  const Vek::Attribute* attribute = owner.fwkType().attribute(collection);
  if (!attribute || attribute->content() != Content::entry) return nullptr;
  const Vek::Attribute::AnyKey parsed = keyOf(*attribute, key);
  return parsed ? attribute->entity(owner, parsed.get()) : nullptr;
}

Vek::Ptr<Vek::Entity> entityAt(const Zerith::EntityManager& entityManager, const Address& address) {
  // A path, a name and a key make 3 parts and one step; a path and a name alone make 2 and lead to
  // a collection, not an entity. An odd count also keeps address[i + 1] in range.
  if (address.size() % 2 == 0) return nullptr;
  Vek::Ptr<Vek::Entity> entity = entityManager.getEntity(address[0]);
  for (size_t i = 1; entity && i < address.size(); i += 2) {
    entity = entryOf(*entity, address[i], address[i + 1]);
  }
  return entity;
}

std::string jsonAt(const Zerith::EntityManager& entityManager, const Address& address) {
  return partOf(Zerith::EntityJson(*entityManager.root()), entityManager.getEntity(address[0]),
                Names(address).subspan(1));
}

}  // namespace Host
