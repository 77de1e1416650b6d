// Private VLANs, their SVI mappings, and the "Cpu" member.

#include "bridging/BridgingConfigSm.h"
#include "bridging/CpuPort.h"
#include "bridging/PrimaryVlanSm.h"
#include "bridging/SviMappingSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;

void BridgingConfigSm::handlePrivateVlanLibState(VlanId primaryVlan) {
  FAST_TRACE(8, primaryVlan);
  const auto state = privateVlanLibState()->primaryVlan(primaryVlan);
  primaryVlanSm_.follow(primaryVlan, state, this);
  // While the primary still has library state, primaryVlanSm_ alone deals with it. The loop below
  // runs only once that state is gone.
  if (state) return;
  for (const auto& [intfId, port] : switchIntfSm_) port->doSyncPrivateVlanMapping(primaryVlan);
}

Bridging::VlanIdOrAny BridgingConfigSm::getMinSecondaryVlanId(VlanId primaryVlan) const {
  const auto state = privateVlanLibState()->primaryVlan(primaryVlan);
  // An unknown primary and one without secondaries both give anyVlan, so firstKey() is read only
  // from a map with at least one entry.
  if (!state || state->secondaryVlan().empty()) return Bridging::anyVlan;
  return state->secondaryVlan().firstKey();
}

void BridgingConfigSm::handleSviMapping() {
  for (const auto& [vlanId, mapping] : config()->sviMapping()) {
    // The first pass catches mappings that only the output still has. With 10 and 20 in the output
    // and 20 and 30 in the CLI config, it handles 10, and the second pass handles 20 and 30.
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
    config()->sviMappingDel(vlanId);
    // CpuPort reads the mapping from the output, so the sync must follow the deletion. Without a
    // mapping, no secondary of this VLAN is left out any more.
    doSyncCpuPort(vlanId);
  }
}

void BridgingConfigSm::doSyncCpuPort(VlanId vlanId, CpuPort::Occasion occasion) {
  FAST_TRACE(3, "doSyncCpuPort vid ", vlanId);
  CpuPort(*config(), *vlanIntfConfig(), *dynVlanIntfList(), *privateVlanLibState()).doSync(vlanId, occasion);
}

}  // namespace Orvo
