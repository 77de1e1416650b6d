/*
 * Writes entities as JSON by walking the attributes of their type. appendEntity goes through
 * appendAttribute to appendMember, which calls appendEntity again for the entries of a collection,
 * so a subtree comes out nested. References do not nest: they become an @ref address, which keeps
 * the recursion within the tree. The text grows in one string, whose last character tells whether
 * a comma is due.
 */
#include "zerith/EntityJson.h"

#include "vek/Codec.h"

namespace Zerith {
namespace {

using Content = Vek::Attribute::Content;

// The entity's path, then an attribute and a key for each collection on the way down.
void appendAddress(std::string& out, const Vek::Entity& entity) {
  // An entity that sits in a directory ends the recursion with its path. Entry k of collection c
  // in the entity a/b gives "a/b","c","k".
  const Vek::Entity& parent = *entity.parent();
  if (Vek::asDir(parent)) return Vek::appendJsonString(out, EntityJson::pathOf(entity));
  appendAddress(out, parent);
  Vek::appendJsonString(out += ',', parent.attributeString(entity.parentAttribute()));
  Vek::appendJsonString(out += ',', entity.name());
}

}  // namespace

void appendName(std::string& out, std::string_view name) {
  // `out` must not be empty. A finished value does not end in an open brace, so finding one means
  // that no member came before.
  if (out.back() != '{') out += ',';
  Vek::appendJsonString(out, name);
  out += ':';
}

std::string EntityJson::pathOf(const Vek::Entity& entity) {
  // The root adds no name, so entry b of the root's entry a is a/b. The root itself has no parent
  // and must not be passed.
  return entity.parent()->parent() ? pathOf(*entity.parent()) + '/' + entity.name() : entity.name();
}

void EntityJson::appendKey(std::string& out, const Vek::Attribute& attribute, const void* key) {
  out += '"';
  const size_t start = out.size();
  attribute.appendKey(out, key);
  // Escaping starts behind the opening quote, which has to stay as it is.
  Vek::escapeJson(out, start);
  out += '"';
  out += ':';
}

void EntityJson::appendEntity(std::string& out, const Vek::Entity& entity) const {
  out += '{';
  if (const Vek::Dir* dir = Vek::asDir(entity)) {
    for (const auto& [name, entry] : dir->entityPtr()) {
      appendName(out, name);
      appendEntity(out, *entry);
    }
  }
  for (const Vek::Attribute* attribute : entity.fwkType().attributes()) {
    if (attribute->content() == Content::opaque) continue;
    appendName(out, attribute->name());
    appendAttribute(out, entity, *attribute);
  }
  out += '}';
}

void EntityJson::appendAttribute(std::string& out, const Vek::Entity& entity,
                                 const Vek::Attribute& attribute) const {
  if (!attribute.isKeyed()) return appendMember(out, entity, attribute, nullptr);
  out += '{';
  attribute.forEachKey(entity, [&](const void* key) {
    if (out.back() != '{') out += ',';
    appendKey(out, attribute, key);
    appendMember(out, entity, attribute, key);
  });
  out += '}';
}

void EntityJson::appendMember(std::string& out, const Vek::Entity& entity, const Vek::Attribute& attribute,
                              const void* key) const {
  if (attribute.content() == Content::value) return attribute.appendValue(out, entity, key);
  const Vek::Ptr<Vek::Entity> member = attribute.entity(entity, key);
  if (!member || !isInTree(*member)) {
    out += "null";
  } else if (attribute.content() == Content::entry) {
    appendEntity(out, *member);
  } else {
    appendAddress(out += R"({"@ref":[)", *member);
    out += "]}";
  }
}

bool EntityJson::isInTree(const Vek::Entity& entity) const {
  // Climbs until it meets the root or runs out of parents. The root itself does not count as in
  // the tree.
  return entity.parent() && (entity.parent() == &root_ || isInTree(*entity.parent()));
}

}  // namespace Zerith
