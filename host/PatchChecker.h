#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/Patch.h"

namespace Host {

// Checks one patch against the tree as the patch itself will have changed it, and changes nothing.
class PatchChecker {
 public:
  // Throws Refusal.
  static Patch check(const Zerith::EntityManager& entityManager, const Json& json);

 private:
  // What stands somewhere. Without a type, nothing; without an entity, something that the patch will make.
  struct Place {
    const Vek::Type* type = nullptr;
    Vek::Ptr<Vek::Entity> entity;
  };
  struct Reference {
    std::vector<std::string_view> where;
    const Vek::Attribute* attribute;
    Address target;
  };
  using Writes = std::vector<Write>;

  explicit PatchChecker(const Zerith::EntityManager& entityManager) : entityManager_(entityManager) {}

  // These throw Vek::RangeException, and leave where_ at the fault.
  Patch checkPaths(const Json::Object& paths);
  EntityPatch checkPath(const std::string& path, const Json& json);
  void checkReplaceable(const std::string& path) const;
  Writes checkEntity(const Place& place, const Json& json);
  void checkAttribute(const Place& place, const Vek::Attribute& attribute, const Json& json, Writes& writes);
  Write checkMember(const Place& place, const Vek::Attribute& attribute, Vek::Attribute::AnyKey key,
                    const Json& json);
  Writes checkEntry(const Place& owner, const Vek::Attribute& collection, const void* key, const Json& json);
  Address checkReference(const Vek::Attribute& attribute, const void* key, const Json& json);
  void checkTarget(const Vek::Attribute& attribute, const Address& target) const;

  Place placeAt(const std::string& path) const;
  Place placeAt(const Address& address) const;
  static Place placeOf(const Vek::Ptr<Vek::Entity>& entity);
  // Notes what the patch puts at where_; null for nothing.
  void willStandHere(const Vek::Type* type);
  std::string whereText() const;

  const Zerith::EntityManager& entityManager_;
  std::vector<std::string_view> where_;
  // The entities and collections that the patch has made or removed so far.
  std::map<Address, const Vek::Type*> changed_;
  // Those whose targets may yet come.
  std::vector<Reference> forwardReferences_;
};

}  // namespace Host
