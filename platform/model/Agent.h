/*
 * Declares the entities that carry how an agent is to start and how it did start, with config and
 * status in separate types so that demand and result stay apart.
 */
#pragma once

#include "vek/Attributes.h"

namespace Agent {

// Zero is unknown, so a zero-initialised mode claims neither kind of start.
VEK_ENUM(StartupMode, unknown = 0, hitfull = 1, hitless = 2);

class StartupModeConfig : public Vek::Entity {
  VEK_ENTITY(Agent::StartupModeConfig, Entity);
  // Takes the two settings known at construction; startupComplete is no argument and has to be set
  // through its attribute.
  StartupModeConfig(bool forceCurrStartupHitfull, bool hitlessReload)
      : Entity(""), forceCurrStartupHitfull_(forceCurrStartupHitfull), hitlessReload_(hitlessReload) {}
  VEK_ATTRIBUTE(bool, forceCurrStartupHitfull, ForceCurrStartupHitfull);
  VEK_ATTRIBUTE(bool, hitlessReload, HitlessReload);
  VEK_ATTRIBUTE(bool, startupComplete, StartupComplete);
};

class StartupModeStatus : public Vek::Entity {
  VEK_ENTITY(Agent::StartupModeStatus, Entity);
  StartupModeStatus() : Entity("") {}
  VEK_ATTRIBUTE(StartupMode, startupMode, StartupMode);
};

// What the platform demands of an agent's start.
class StartupConfig : public Vek::Entity {
  VEK_ENTITY(Agent::StartupConfig, Entity);
  VEK_ATTRIBUTE(bool, forceHitfull, ForceHitfull);
};

// How the agent started, for others to read.
class StartupStatus : public Vek::Entity {
  VEK_ENTITY(Agent::StartupStatus, Entity);
  VEK_ATTRIBUTE(StartupMode, startupMode, StartupMode);
  VEK_ATTRIBUTE(bool, startupComplete, StartupComplete);
};

}  // namespace Agent
