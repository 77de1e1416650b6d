#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "zerith/EntityJson.h"
#include "zerith/EntityManager.h"

namespace Zerith {

// Tells what happens in a tree as patches, one a line. Applied in order, they do the same to another tree.
class PatchWriter {
 public:
  using LineSink = std::function<void(std::string_view line)>;

  explicit PatchWriter(const EntityManager& entityManager)
      : entityManager_(entityManager), json_(*entityManager.root()) {}

  // The change that was just made. A writer that is told of one change must be told of all, if only
  // through skipChange.
  void appendChange(std::string& out, const Vek::Entity& entity, Vek::AttributeId id, const void* key);
  void skipChange() { collectionOwner_ = nullptr; }

  // What takes a tree that is freshly mounted to this one.
  void writeTree(const LineSink& sink);

 private:
  void appendDirChange(std::string& out, const Vek::Dir& dir, const Vek::Name& name);
  void appendMemberLine(std::string& out, const Vek::Entity& entity, const Vek::Attribute& attribute,
                        const void* key);
  // Opens the objects from the top of a patch down to the entity's own, and returns how many.
  size_t open(std::string& out, const Vek::Entity& entity);

  // The lines that make an entity and all below it. References come last, when their targets stand.
  void writeNew(const Vek::Entity& entity, const LineSink& sink);
  void writeValues(const Vek::Entity& entity, const LineSink& sink);
  void writeReferences(const Vek::Entity& entity, const LineSink& sink);
  const std::vector<std::string>& defaultsOf(const Vek::Entity& entity);

  const EntityManager& entityManager_;
  EntityJson json_;
  // The text of each attribute in a new entity of the type.
  std::map<const Vek::Type*, std::vector<std::string>> defaults_;

  // Changes come in long runs through one collection, so its opening is kept.
  const Vek::Entity* collectionOwner_ = nullptr;
  Vek::AttributeId collection_ = 0;
  std::string collectionOpening_;
  size_t collectionDepth_ = 0;
};

}  // namespace Zerith
