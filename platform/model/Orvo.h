#pragma once

#include "model/Interface.h"

namespace Orvo {

// The configurations of the dynamic VLAN interfaces. The error flag says that a static one overrides it.
class DynVlanIntfList : public Vek::Entity {
  VEK_ENTITY(Orvo::DynVlanIntfList, Entity);
  VEK_REFERENCES(Lanx::IntfId, const Interface::VlanIntfConfig, intfConfig, IntfConfig);
  VEK_COLLECTION(Lanx::IntfId, bool, intfConfigError, IntfConfigError);

  // Whether status entries made for `source` belong to `config`, static or dynamic. A dynamic configuration
  // that names no source also answers to the name of the directory that it stands in.
  bool isSourceOf(const Vek::Name& source, const Interface::VlanIntfConfig& config) const {
    if (source == config.source()) return true;
    const bool isDynamic = intfConfig(config.intfId()).get() == &config;
    return isDynamic && config.source().empty() && config.parent() && source == config.parent()->name();
  }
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
