#include "bridging/CpuPort.h"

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

void forEachPrivateVlanPair(Bridging::Config& config, const PrivateVlanLib::LibState& privateVlans,
                            VlanConfig& vlan, const PrivateVlanPairVisitor& visit) {
  if (const auto state = privateVlans.primaryVlan(vlan.vlanId())) {
    for (const auto& [secondaryId, type] : state->secondaryVlan()) {
      if (const auto secondary = config.vlanConfig(secondaryId)) visit(vlan, *secondary);
    }
  }

  const Bridging::VlanIdOrNone primaryId = vlan.vlanTypeAndPrimaryVlan().primaryVlan;
  if (primaryId == Bridging::noVlan || !privateVlans.secondaryVlan().contains(vlan.vlanId())) return;
  const auto primary = config.vlanConfig(Bridging::VlanId(primaryId));
  if (primary && !primary->internal() &&
      primary->vlanTypeAndPrimaryVlan() == Bridging::VlanTypeAndPrimaryVlan()) {
    visit(*primary, vlan);
  }
}

}  // namespace Orvo
