#pragma once

#include "vek/Attributes.h"

namespace UplinkFailureDetection {

class Config : public Vek::Entity {
  VEK_ENTITY(UplinkFailureDetection::Config, Entity);
};

class Status : public Vek::Entity {
  VEK_ENTITY(UplinkFailureDetection::Status, Entity);
};

}  // namespace UplinkFailureDetection
