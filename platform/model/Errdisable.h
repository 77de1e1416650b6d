#pragma once

#include "lanx/IntfId.h"
#include "vek/Attributes.h"

namespace Errdisable {

// The interfaces that one cause has errdisabled, each with the time.
class CauseStatus : public Vek::Entity {
  VEK_ENTITY(Errdisable::CauseStatus, Entity);
  VEK_COLLECTION(Lanx::IntfId, Vek::Seconds, intfStatus, IntfStatus);
};

class CauseGroup : public Vek::Entity {
  VEK_ENTITY(Errdisable::CauseGroup, Entity);
};

class Config : public Vek::Entity {
  VEK_ENTITY(Errdisable::Config, Entity);
};

class Status : public Vek::Entity {
  VEK_ENTITY(Errdisable::Status, Entity);
};

}  // namespace Errdisable
