#pragma once

#include <string>
#include <variant>
#include <vector>

#include "host/Address.h"
#include "vek/Literal.h"
#include "vek/Type.h"

namespace Host {

// What a patch does to one attribute, or to one key of a collection.
struct Write {
  // Without a key, it empties the collection or clears the reference.
  struct Removal {};
  // Makes the entry if need be, and writes in it.
  using Entry = std::vector<Write>;

  const Vek::Attribute* attribute;
  Vek::Attribute::AnyKey key;
  // An address is a reference's target.
  std::variant<Removal, Vek::Literal, Address, Entry> what;
};

// What a patch does at one path.
struct EntityPatch {
  std::string path;
  // Null removes the entity.
  const Vek::Type* type = nullptr;
  // Whether an entity of the type is to be made unless one stands there.
  bool creates = false;
  std::vector<Write> writes;
};

// A patch that has passed every check, in the order in which it was written.
using Patch = std::vector<EntityPatch>;

}  // namespace Host
