#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vek/Dir.h"

namespace Cell {

// The path of `relative` in one cell of the switch; cell 0 is the agent's own.
std::string path(const char* relative, unsigned cell);

}  // namespace Cell

namespace Zerith {

class EntityManager;

enum class MountStatus { failure, success };

struct Mount {
  Vek::String8 path;
  Vek::String8 type;
  Vek::String8 mode;
  bool operator==(const Mount&) const = default;
};

// Whoever mounts entities.
class Mounter : public Vek::Entity {
  VEK_ENTITY(Zerith::Mounter, Entity);

  virtual void doMountsComplete(MountStatus /*mountStatus*/,
                                const Vek::Ptr<EntityManager>& /*entityManager*/) {}
};

// Mounts that are made together, when the group is closed.
class MountGroup : public Vek::PtrInterface {
 public:
  explicit MountGroup(EntityManager* entityManager) : entityManager_(entityManager) {}

  void doMount(const Mount& mount) { mounts_.push_back(mount); }
  // The database is in this process, so there is nothing to wait for and nothing can time out.
  void doClose(bool blocking, const Vek::String8& name, const Vek::Seconds& timeout);

 private:
  EntityManager* entityManager_;
  std::vector<Mount> mounts_;
};

// The state database: a tree of directories whose leaves are the mounted entities.
class EntityManager : public Vek::PtrInterface {
 public:
  const Vek::String8& sysname() const { return sysname_; }
  // The name under which Vek::NboAttrLog knows this database's connection.
  const Vek::String8& attrLogName() const { return sysname_; }
  const Vek::Ptr<Vek::Dir>& root() const { return root_; }

  Vek::Ptr<MountGroup> getMountGroup(const Vek::Ptr<Mounter>& mounter);
  // Makes the entity and the directories above it, unless they exist.
  Vek::Ptr<Vek::Entity> doMount(const Mount& mount);
  // By path.
  const Vek::OrderedMap<Vek::String8, Mount>& mounts() const { return mounts_; }
  // What must stay as long as the agent runs: a mounted entity, or a directory above one.
  bool isPermanent(const Vek::String8& path) const;
  // Where entities come and go.
  bool isBelowMount(std::string_view path) const;

  // Null when the path names nothing, or something of another type.
  Vek::Ptr<Vek::Entity> getEntity(std::string_view path) const;
  template <class T>
  Vek::Ptr<T> getEntity(std::string_view path) const {
    return Vek::dynamicCast<T>(getEntity(path));
  }

 private:
  Vek::String8 sysname_ = "switch";
  Vek::Ptr<Vek::Dir> root_ = Vek::make<Vek::Dir>("");
  Vek::OrderedMap<Vek::String8, Mount> mounts_;
};

}  // namespace Zerith
