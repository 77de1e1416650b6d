/*
 * Carries out a patch path by path: applyPath() finds or makes the entity, and applyWrite() sends
 * each write to the code for its kind. Changes go through set(), one at a time. A reference whose
 * target is not there yet waits in forwardReferences_ and is tried once more after all paths, so a
 * patch may name an entity that it makes further on.
 */
#include "host/PatchApplier.h"

namespace Host {

using Role = Vek::Attribute::Role;

void PatchApplier::apply(const Zerith::EntityManager& entityManager, Zerith::AttrLog* log,
                         const Patch& patch) {
  PatchApplier applier(entityManager, log);
  for (const EntityPatch& entityPatch : patch) applier.applyPath(entityPatch);
  // A target that is still missing leaves the reference unwritten. The writes are pointers into
  // the patch, which outlives the applier.
  for (const auto& [entity, write] : applier.forwardReferences_) applier.applyReference(*entity, *write);
}

void PatchApplier::applyPath(const EntityPatch& patch) {
  Vek::Ptr<Vek::Entity> entity = entityManager_.getEntity(patch.path);
  if (!entity || &entity->fwkType() != patch.type) {
    // An entity of exactly this type is kept and written to. A null type matches no entity, so a
    // removal gets to replace(), which then returns null.
    entity = patch.creates || !patch.type ? replace(patch) : nullptr;
  }
  if (!entity) return;
  for (const Write& write : patch.writes) applyWrite(*entity, write);
}

Vek::Ptr<Vek::Entity> PatchApplier::replace(const EntityPatch& patch) {
  const size_t slash = patch.path.rfind('/');
  // For "/a/b" the parent is "/a" and the name "b".
  const auto dir = entityManager_.getEntity<Vek::Dir>(patch.path.substr(0, slash));
  const Vek::Name name = patch.path.substr(slash + 1);
  if (!dir) return nullptr;
  set([&] { dir->entityPtrDel(name); });
  // The agent may have answered the removal with an entry of its own.
  if (!patch.type || dir->entityPtr(name)) return nullptr;
  Vek::Ptr<Vek::Entity> entity = patch.type->newEntity(name);
  set([&] { dir->entityPtrIs(entity); });
  return entity;
}

void PatchApplier::applyWrite(Vek::Entity& entity, const Write& write) {
  if (const auto* value = std::get_if<Vek::Literal>(&write.what)) {
    set([&] { write.attribute->valueIs(entity, write.key.get(), *value); });
  } else if (std::holds_alternative<Write::Entry>(write.what)) {
    applyEntry(entity, write);
  } else if (std::holds_alternative<Write::Removal>(write.what)) {
    applyRemoval(entity, write);
  } else if (!applyReference(entity, write)) {
    forwardReferences_.push_back({&entity, &write});
  }
}

void PatchApplier::applyEntry(Vek::Entity& owner, const Write& write) {
  const Vek::Attribute& collection = *write.attribute;
  const auto& writes = std::get<Write::Entry>(write.what);
  Vek::Ptr<Vek::Entity> entry = collection.entity(owner, write.key.get());
  const bool isNew = !entry;
  if (isNew) {
    entry = collection.newEntry(write.key.get());
    // A new entry gets these before it enters the collection, so that whoever reacts to it finds
    // them set, save for references that must wait; plain writes follow once it is in.
    for (const Write& argument : writes) {
      if (argument.attribute->role() != Role::plain) applyWrite(*entry, argument);
    }
    set([&] { collection.entityIs(owner, write.key.get(), entry); });
  }
  for (const Write& inner : writes) {
    const Role role = inner.attribute->role();
    // An entry that was there already takes its arguments here; writes of a role other than these
    // two are passed over.
    if (role == Role::plain || (role == Role::argument && !isNew)) applyWrite(*entry, inner);
  }
}

void PatchApplier::applyRemoval(Vek::Entity& entity, const Write& write) {
  const Vek::Attribute& attribute = *write.attribute;
  const auto remove = [&](const void* key) { set([&] { attribute.del(entity, key); }); };
  if (write.key) {
    remove(write.key.get());
  } else if (attribute.isKeyed()) {
    attribute.forEachKey(entity, remove);
  } else {
    set([&] { attribute.entityIs(entity, nullptr, nullptr); });
  }
}

bool PatchApplier::applyReference(Vek::Entity& entity, const Write& write) {
  const Vek::Ptr<Vek::Entity> target = entityAt(entityManager_, std::get<Address>(write.what));
  // A target of an unfit type counts as missing too, since a later path may replace it.
  if (!target || !target->fwkType().isA(write.attribute->entityType())) return false;
  set([&] { write.attribute->entityIs(entity, write.key.get(), target); });
  return true;
}

}  // namespace Host
