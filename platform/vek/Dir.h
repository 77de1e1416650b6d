#pragma once

#include "vek/Attributes.h"

namespace Vek {

// Entities of any type, by name.
class Dir : public Entity {
  VEK_ENTITY(Vek::Dir, Entity);
  VEK_KEYED_(opaque, Name, entityPtr, EntityPtr, EntityCollection<Name, Entity>);

  Ptr<Entity> entityPtr(const Name& name) const { return entityPtr_.get(name); }
  // Enters the entity under its own name. Replacing another one is a removal and then an addition.
  void entityPtrIs(const Ptr<Entity>& entity);

  // Null when the entry is missing or of another type.
  template <class T>
  Ptr<T> entity(const Name& name) const {
    return dynamicCast<T>(entityPtr(name));
  }
};

// Null for any other entity.
inline const Dir* asDir(const Entity& entity) {
  return &entity.fwkType() == &Dir::staticType() ? static_cast<const Dir*>(&entity) : nullptr;
}

}  // namespace Vek
