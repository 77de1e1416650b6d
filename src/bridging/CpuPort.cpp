#include "bridging/CpuPort.h"

#include "services/PrivateVlanLibSm.h"

namespace Orvo {

using Bridging::VlanConfig;

Vek::PtrConst<Interface::VlanIntfConfig> findVlanIntfConfig(const Interface::VlanIntfConfigDir& staticConfigs,
                                                            const DynVlanIntfList& dynamicConfigs,
                                                            Lanx::IntfId intfId) {
  if (auto config = staticConfigs.intfConfig(intfId)) return config;
  return dynamicConfigs.intfConfig(intfId);
}

void cpuPortIs(VlanConfig& vlan, bool member) {
  if (member) {
    vlan.intfIs(Lanx::IntfId::cpu(), {.tagged = true});
  } else {
    vlan.intfDel(Lanx::IntfId::cpu());
  }
}

bool secondaryGetsCpuPort(const Bridging::Config& config, const VlanConfig& primary,
                          const VlanConfig& secondary) {
  if (secondary.adminState() != Bridging::VlanAdminState::active) return false;
  if (!primary.intf().contains(Lanx::IntfId::cpu())) return false;
  const auto mapping = config.sviMapping(primary.vlanId());
  return !mapping || mapping->defaultSviMapping() || mapping->secondaryVlan(secondary.vlanId());
}

Vek::PtrConst<VlanConfig> findPrimaryVlan(const Bridging::Config& config,
                                          const PrivateVlanLib::LibState& privateVlans,
                                          const VlanConfig& vlan) {
  if (!privateVlans.secondaryVlan().contains(vlan.vlanId())) return nullptr;
  return PrivateVlanLib::namedPrimary(config, vlan);
}

void forEachPrivateVlanPair(Bridging::Config& config, const PrivateVlanLib::LibState& privateVlans,
                            VlanConfig& vlan, const PrivateVlanPairVisitor& visit) {
  if (const auto state = privateVlans.primaryVlan(vlan.vlanId())) {
    for (const auto& [secondaryId, type] : state->secondaryVlan()) {
      if (const auto secondary = config.vlanConfig(secondaryId)) visit(vlan, *secondary);
    }
  }
  if (const auto primary = findPrimaryVlan(config, privateVlans, vlan)) visit(*primary, vlan);
}

}  // namespace Orvo
