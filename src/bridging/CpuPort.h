#pragma once

// The rules for a VLAN's "Cpu" member that the VLAN side and the VLAN-interface side both apply.

#include <functional>

#include "model/Bridging.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"

namespace Orvo {

// A static configuration overrides a dynamic one, even if it is shut down. Null when there is neither.
Vek::PtrConst<Interface::VlanIntfConfig> findVlanIntfConfig(const Interface::VlanIntfConfigDir& staticConfigs,
                                                            const DynVlanIntfList& dynamicConfigs,
                                                            Lanx::IntfId intfId);

void cpuPortIs(Bridging::VlanConfig& vlan, bool member);

// An active secondary follows its primary, unless the primary's SVI mapping leaves it out.
bool secondaryGetsCpuPort(const Bridging::Config& config, const Bridging::VlanConfig& primary,
                          const Bridging::VlanConfig& secondary);

// The primary that decides in place of the VLAN's own interface; null unless the VLAN is a secondary.
Vek::PtrConst<Bridging::VlanConfig> findPrimaryVlan(const Bridging::Config& config,
                                                    const PrivateVlanLib::LibState& privateVlans,
                                                    const Bridging::VlanConfig& vlan);

// Visits the pairs that `vlan` belongs to: first as a primary with each secondary, then as a secondary.
using PrivateVlanPairVisitor =
    std::function<void(const Bridging::VlanConfig& primary, Bridging::VlanConfig& secondary)>;
void forEachPrivateVlanPair(Bridging::Config& config, const PrivateVlanLib::LibState& privateVlans,
                            Bridging::VlanConfig& vlan, const PrivateVlanPairVisitor& visit);

}  // namespace Orvo
