/*
 * Files an entity under its own name, first removing any other entry there; re-entering the same
 * entity changes nothing.
 */
#include "vek/Dir.h"

#include "vek/Reflection.h"

VEK_REGISTER(Vek::Dir);

namespace Vek {

void Dir::entityPtrIs(const Ptr<Entity>& entity) {
  if (!entity) throwNullArgument(*this, "entityPtr");
  if (entityPtr(entity->name()) == entity) return;
  entityPtrDel(entity->name());
  entityPtr_.adopt(*this, onEntityPtr.id, entity->name(), entity);
}

}  // namespace Vek
