#pragma once

#include "vek/Attributes.h"

namespace LinkFlap {

class Config : public Vek::Entity {
  VEK_ENTITY(LinkFlap::Config, Entity);
};

}  // namespace LinkFlap
