#pragma once

#include "model/BridgingTypes.h"
#include "vek/Attributes.h"

namespace PrivateVlanLib {

class PrimaryVlanState : public Vek::Entry<Bridging::VlanId> {
  VEK_ENTITY(PrivateVlanLib::PrimaryVlanState, Entry);
  VEK_KEY(primaryVlan);
  VEK_COLLECTION(Bridging::VlanId, Bridging::VlanType, secondaryVlan, SecondaryVlan);
};

// The private-VLAN relations in force, from both sides.
class LibState : public Vek::Entity {
  VEK_ENTITY(PrivateVlanLib::LibState, Entity);
  VEK_ENTITIES(Bridging::VlanId, PrimaryVlanState, primaryVlan, PrimaryVlan);
  VEK_COLLECTION(Bridging::VlanId, Bridging::VlanTypeAndPrimaryVlan, secondaryVlan, SecondaryVlan);
};

}  // namespace PrivateVlanLib
