#pragma once

#include "vek/Attributes.h"

namespace Wup {

VEK_ENUM(ReloadType, full = 0, hitless = 1);

class CliConfig : public Vek::Entity {
  VEK_ENTITY(Wup::CliConfig, Entity);
  VEK_ATTRIBUTE(bool, errdisableNotconnectIntfsInitiated, ErrdisableNotconnectIntfsInitiated);
};

class ClientStatus : public Vek::Entity {
  VEK_ENTITY(Wup::ClientStatus, Entity);
  VEK_ATTRIBUTE(bool, done, Done);
};

class WupStatus : public Vek::Entity {
  VEK_ENTITY(Wup::WupStatus, Entity);
  VEK_ATTRIBUTE(bool, inProgress, InProgress);
  VEK_ATTRIBUTE(ReloadType, reloadType, ReloadType);
};

}  // namespace Wup
