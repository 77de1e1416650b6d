#pragma once

#include "model/Interface.h"

namespace Orvo {

// The configurations of the dynamic VLAN interfaces. The error flag says that a static one overrides it.
class DynVlanIntfList : public Vek::Entity {
  VEK_ENTITY(Orvo::DynVlanIntfList, Entity);
  VEK_REFERENCES(Lanx::IntfId, const Interface::VlanIntfConfig, intfConfig, IntfConfig);
  VEK_COLLECTION(Lanx::IntfId, bool, intfConfigError, IntfConfigError);
};

// The boot stages of a hitless reload that are under way, and the subinterfaces that wait for the hardware.
class OrvoWupState : public Vek::Entity {
  VEK_ENTITY(Orvo::OrvoWupState, Entity);
  VEK_ATTRIBUTE(bool, orvoStatusUpdate, OrvoStatusUpdate);
  VEK_ATTRIBUTE(bool, orvoSubIntfUp, OrvoSubIntfUp);
  VEK_ATTRIBUTE(bool, orvoDownLinksUpdate, OrvoDownLinksUpdate);
  VEK_COLLECTION(Lanx::IntfId, bool, subIntfWaitQ, SubIntfWaitQ);
};

}  // namespace Orvo
