#pragma once

// A VLAN's "Cpu" member is one function of the inputs below. The VLAN side and the VLAN-interface side both
// write it through here whenever one of those inputs changes, so that whichever writes last writes the same.

#include "model/Bridging.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"

namespace Orvo {

// A static configuration overrides a dynamic one, even if it is shut down. Null when there is neither.
Vek::PtrConst<Interface::VlanIntfConfig> findVlanIntfConfig(const Interface::VlanIntfConfigDir& staticConfigs,
                                                            const DynVlanIntfList& dynamicConfigs,
                                                            Lanx::IntfId intfId);

// The primary that decides in place of the VLAN's own interface; null unless the VLAN is a secondary.
Vek::PtrConst<Bridging::VlanConfig> findPrimaryVlan(const Bridging::Config& config,
                                                    const PrivateVlanLib::LibState& privateVlans,
                                                    const Bridging::VlanConfig& vlan);

void cpuPortIs(Bridging::VlanConfig& vlan, bool member);

class CpuPort {
 public:
  // What a new member is traced as: the creation of a dynamic VLAN, or any other change.
  enum class Occasion { change, newDynamicVlan };

  CpuPort(Bridging::Config& config, const Interface::VlanIntfConfigDir& staticVlanIntfs,
          const DynVlanIntfList& dynamicVlanIntfs, const PrivateVlanLib::LibState& privateVlans)
      : config_(config),
        staticVlanIntfs_(staticVlanIntfs),
        dynamicVlanIntfs_(dynamicVlanIntfs),
        privateVlans_(privateVlans) {}

  // A routed port's internal VLAN always has it. A secondary follows its primary, unless it is suspended or
  // the primary's SVI mapping leaves it out. Any other VLAN has it while it is active and its interface is
  // configured and enabled.
  bool wanted(const Bridging::VlanConfig& vlan) const;
  // Writes the member of the VLAN, and of its secondaries if it is a primary.
  void doSync(Bridging::VlanId vlanId, Occasion occasion = Occasion::change) const;

 private:
  bool wantedByInterface(const Bridging::VlanConfig& vlan) const;
  bool wantedAsSecondary(const Bridging::VlanConfig& primary, const Bridging::VlanConfig& secondary) const;

  Bridging::Config& config_;
  const Interface::VlanIntfConfigDir& staticVlanIntfs_;
  const DynVlanIntfList& dynamicVlanIntfs_;
  const PrivateVlanLib::LibState& privateVlans_;
};

}  // namespace Orvo
