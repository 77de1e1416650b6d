#pragma once

#include <functional>
#include <string>

#include "support/Random.h"
#include "vek/Literal.h"
#include "vek/Type.h"

namespace Testing {

// Makes patches that write, add or remove anything in the entity tree, the agent's outputs included, except
// the default switchport mode. It goes by the reflection, so that a new attribute is covered as it is
// declared. Keys and values are few, so that they keep meeting, and now and then odd.
class Mutator {
 public:
  Mutator(const Switch& sw, Random& random) : sw_(sw), random_(random) {}

  // The host may refuse it: a fixed argument, or a reference to nothing.
  Json next();

 private:
  // Throws Vek::RangeException for what the attribute does not take.
  using Check = std::function<void(const Vek::Literal&)>;

  Json ofDirectory();
  Json ofEntity(const Vek::Entity& entity);
  Json ofMember(const Vek::Entity& entity, const Vek::Attribute& attribute, const void* key);
  Json value(const std::string& name, const Json& current, const Check& check);
  Json reference(const Vek::Type& type);
  std::string key(const Vek::Entity& entity, const Vek::Attribute& collection);

  const Switch& sw_;
  Random& random_;
  // Of the entity and the entry that the patch is being made for.
  std::string path_;
  std::string key_;
};

}  // namespace Testing
