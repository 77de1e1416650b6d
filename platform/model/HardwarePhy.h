#pragma once

#include "model/Interface.h"

namespace Hardware::Phy {

VEK_ENUM(PhyState, starting = 0, running = 1, disabled = 6);

class PhyStatus : public Vek::Entry<Vek::Name> {
  VEK_ENTITY(Hardware::Phy::PhyStatus, Entry);
  VEK_ATTRIBUTE(PhyState, phyState, PhyState);
  VEK_REFERENCE(const Interface::EthPhyIntfStatus, intfStatus, IntfStatus);
};

class StatusPtrDir : public Vek::Entity {
  VEK_ENTITY(Hardware::Phy::StatusPtrDir, Entity);
  VEK_ENTITIES(Vek::Name, PhyStatus, phyStatus, PhyStatus);
};

}  // namespace Hardware::Phy
