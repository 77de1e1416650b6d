// Private VLANs, their SVI mappings, and the "Cpu" member.

#include "bridging/BridgingConfigSm.h"
#include "bridging/CpuPort.h"
#include "bridging/PrimaryVlanSm.h"
#include "bridging/SviMappingSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanConfig;
using Bridging::VlanId;

void BridgingConfigSm::handlePrivateVlanLibState(VlanId primaryVlan) {
  FAST_TRACE(8, primaryVlan);
  const auto state = privateVlanLibState()->primaryVlan(primaryVlan);
  primaryVlanSm_.follow(primaryVlan, state, this);
  if (state) return;
  for (const auto& [intfId, port] : switchIntfSm_) port->doSyncPrivateVlanMapping(primaryVlan);
}

Bridging::VlanIdOrAny BridgingConfigSm::getMinSecondaryVlanId(VlanId primaryVlan) const {
  const auto state = privateVlanLibState()->primaryVlan(primaryVlan);
  if (!state || state->secondaryVlan().empty()) return Bridging::anyVlan;
  return state->secondaryVlan().firstKey();
}

void BridgingConfigSm::handleSviMapping() {
  for (const auto& [vlanId, mapping] : config()->sviMapping()) {
    if (!cliConfig()->sviMapping().contains(vlanId)) handleSviMapping(vlanId);
  }
  for (const auto& [vlanId, mapping] : cliConfig()->sviMapping()) handleSviMapping(vlanId);
}

void BridgingConfigSm::handleSviMapping(VlanId vlanId) {
  FAST_TRACE(8, vlanId);
  VEK_ASSERT(initialized());
  sviMappingSmDel(vlanId);
  if (const auto mapping = cliConfig()->sviMapping(vlanId)) {
    sviMappingSmIs(vlanId, mapping, config()->sviMappingIs(vlanId), this);
  } else {
    // The secondaries keep their "Cpu" members until they are next evaluated.
    config()->sviMappingDel(vlanId);
  }
}

bool BridgingConfigSm::getsOwnCpuPort(const VlanConfig& vlan) const {
  if (vlan.internal()) return true;
  const auto svi =
      findVlanIntfConfig(*vlanIntfConfig(), *dynVlanIntfList(), Lanx::VlanIntfId::intfId(vlan.vlanId()));
  return svi && svi->enabled() && vlan.adminState() == Bridging::VlanAdminState::active;
}

void BridgingConfigSm::maybeSyncCpuPort(VlanId vlanId) {
  FAST_TRACE(3, "maybeSyncCpuPort vid ", vlanId);
  const auto vlan = findVlan(vlanId);
  if (!vlan) return;
  forEachPrivateVlanPair(
      *config(), *privateVlanLibState(), *vlan,
      [this](const VlanConfig& primary, VlanConfig& secondary) { doSyncCpuPort(primary, secondary); });
}

void BridgingConfigSm::doSyncCpuPort(const VlanConfig& primary, VlanConfig& secondary) {
  FAST_TRACE(8, "BridgingConfigSm:doSyncCpuPort", primary.vlanId(), ":", secondary.vlanId());
  cpuPortIs(secondary, secondaryGetsCpuPort(*config(), primary, secondary));
}

}  // namespace Orvo
