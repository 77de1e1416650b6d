/*
 * Keeps the tree of directories and mounted entities, and beside it the mounts by path. A mount
 * group collects requests and passes them to doMount when it is closed; doMount makes the missing
 * directories, records the mount and then makes the entity. isPermanent and isBelowMount read the
 * recorded mounts, while getEntity walks the tree itself.
 */
#include "zerith/EntityManager.h"

#include <algorithm>

#include "vek/Assert.h"
#include "vek/Reflection.h"

VEK_REGISTER(Zerith::Mounter);

std::string Cell::path(const char* relative, unsigned cell) {
  constexpr unsigned ownCell = 1;
  return "cell/" + std::to_string(cell == 0 ? ownCell : cell) + "/" + relative;
}

namespace Zerith {
namespace {

std::vector<Vek::Name> splitPath(std::string_view path) {
  std::vector<Vek::Name> names(1);
  for (const char c : path) {
    if (c == '/') {
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  return names;
}

Vek::Ptr<Vek::Entity> entryOf(Vek::Dir& dir, const Vek::Name& name, const Vek::Type& type) {
  if (!dir.entityPtr(name)) dir.entityPtrIs(type.newEntity(name));
  Vek::Ptr<Vek::Entity> entry = dir.entityPtr(name);
  // An entry that stood here before must fit the type asked for; a subtype will do.
  VEK_ASSERT(entry->fwkType().isA(type));
  return entry;
}

}  // namespace

void MountGroup::doClose(bool, const Vek::String8&, const Vek::Seconds&) {
  // The list is emptied before the first mount, so a second close does not repeat them.
  for (const Mount& mount : std::exchange(mounts_, {})) entityManager_->doMount(mount);
}

Vek::Ptr<MountGroup> EntityManager::getMountGroup(const Vek::Ptr<Mounter>&) {
  return Vek::make<MountGroup>(this);
}

Vek::Ptr<Vek::Entity> EntityManager::doMount(const Mount& mount) {
  const Vek::Type* type = Vek::Type::find(mount.type);
  VEK_ASSERT(type);
  const std::vector<Vek::Name> names = splitPath(mount.path);
  Vek::Ptr<Vek::Dir> dir = root_;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    dir = Vek::dynamicCast<Vek::Dir>(entryOf(*dir, names[i], Vek::Dir::staticType()));
  }
  // Recorded first, so that isPermanent holds for the path while the entity enters the tree.
  mounts_.set(mount.path, mount);
  return entryOf(*dir, names.back(), *type);
}

bool EntityManager::isPermanent(const Vek::String8& path) const {
  // The slash keeps siblings apart: a mount a/b/c makes a/b permanent, but a mount a/bc does not.
  const auto below = mounts_.from(path + '/');
  return mounts_.contains(path) || (below && below->key.starts_with(path + '/'));
}

bool EntityManager::isBelowMount(std::string_view path) const {
  for (size_t slash = path.find('/'); slash != path.npos; slash = path.find('/', slash + 1)) {
    if (mounts_.contains(Vek::String8(path.substr(0, slash)))) return true;
  }
  return false;
}

Vek::Ptr<Vek::Entity> EntityManager::getEntity(std::string_view path) const {
  Vek::Ptr<Vek::Entity> entity = root_;
  // An empty path, or one that ends in a slash, looks up an empty name. A path that leads on
  // through something other than a directory gives null.
  for (size_t start = 0; entity && start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const Vek::Dir* dir = Vek::asDir(*entity);
    entity = dir ? dir->entityPtr(Vek::Name(path.substr(start, end - start))) : nullptr;
    start = end + 1;
  }
  return entity;
}

}  // namespace Zerith
