#pragma once

#include "vek/Attributes.h"

namespace Redundancy {

VEK_ENUM(RedundancyProtocol, simplex = 0, stateful = 3);
VEK_ENUM(RedundancyMode, standby = 1, active = 5);

class RedundancyStatus : public Vek::Entity {
  VEK_ENTITY(Redundancy::RedundancyStatus, Entity);
  VEK_ATTRIBUTE(RedundancyProtocol, protocol, Protocol);
  VEK_ATTRIBUTE(RedundancyMode, mode, Mode, RedundancyMode::active);
};

}  // namespace Redundancy
