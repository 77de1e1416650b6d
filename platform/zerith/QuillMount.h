#pragma once

#include <string_view>

#include "zerith/EntityManager.h"

// The shared-memory tables. Here they are entities of the state database, in its directory "Quill".
namespace VekQuill {

// Makes the tables that other agents fill. They are there whether or not this agent ever mounts them.
void createTables(Zerith::EntityManager& entityManager);

enum class MountMode { keyShadow = 3 };

struct MountInfo {
  MountMode mode;
};

// Gives access to tables, which stay mounted when it goes.
class Mount {
 public:
  explicit Mount(Vek::Ptr<Zerith::EntityManager> entityManager) : entityManager_(std::move(entityManager)) {}

  void doMount(std::string_view path, const Vek::String8& type, const MountInfo& info);

  // Null when the path names no table, or one of another type.
  template <class T>
  Vek::Ptr<T> getEntity(std::string_view path) const {
    return entityManager_->getEntity<T>(entityPath(path));
  }
  // The path by which other processes find the table.
  Vek::String8 fullPath(std::string_view path) const;

 private:
  static Vek::String8 entityPath(std::string_view path) { return Vek::String8("Quill/").append(path); }

  Vek::Ptr<Zerith::EntityManager> entityManager_;
};

}  // namespace VekQuill
