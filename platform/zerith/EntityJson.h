#pragma once

#include <string>

#include "vek/Dir.h"
#include "vek/Type.h"

namespace Zerith {

// The JSON text of the entities of one tree, and of their parts.
class EntityJson {
 public:
  explicit EntityJson(const Vek::Dir& root) : root_(root) {}

  // Of a directory's entry that is in the tree.
  static std::string pathOf(const Vek::Entity& entity);
  // `"key":`
  static void appendKey(std::string& out, const Vek::Attribute& attribute, const void* key);

  // With every attribute; a directory with its entries.
  void appendEntity(std::string& out, const Vek::Entity& entity) const;
  void appendAttribute(std::string& out, const Vek::Entity& entity, const Vek::Attribute& attribute) const;
  // What stands under one key of a collection, or in an attribute that is none. A reference whose target has
  // left the tree is null.
  void appendMember(std::string& out, const Vek::Entity& entity, const Vek::Attribute& attribute,
                    const void* key) const;

 private:
  bool isInTree(const Vek::Entity& entity) const;

  const Vek::Dir& root_;
};

// Starts a member of the object that `out` ends in: `"name":`, after a comma unless it is the first.
void appendName(std::string& out, std::string_view name);

}  // namespace Zerith
