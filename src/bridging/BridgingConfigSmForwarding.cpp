// Which VLAN uses which filtering database, the static entries in it, and the reserved addresses.

#include "bridging/BridgingConfigSm.h"
#include "bridging/FdbConfigSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;

void BridgingConfigSm::initializeFdbConfigs() {
  for (const auto& [vlanId, input] : fdbConfigDir()->fdbConfig()) handleFdbConfig(vlanId);
  for (const auto& [vlanId, fid] : config()->vidToFidMap()) handleFdbConfig(vlanId);
}

void BridgingConfigSm::handleFdbConfig(VlanId vlanId) {
  FAST_TRACE(8, vlanId);
  const auto vlan = findVlan(vlanId);
  const bool hasOwnFdb = vlan && !vlan->internal() && config()->vidToFidMap(vlanId) == 0;
  const auto input = hasOwnFdb ? fdbConfigDir()->fdbConfig(vlanId) : nullptr;
  fdbConfigSm_.follow(vlanId, input, this);
  if (!input) config()->fdbConfigDel(vlanId);
}

// What the output has may be from before this start, when the VLAN was a secondary that it no longer is.
void BridgingConfigSm::handleAllVidToFidMap() {
  for (const auto& [vlanId, fid] : config()->vidToFidMap()) handleVidToFidMap(vlanId);
  for (const auto& [vlanId, fid] : cliConfig()->vidToFidMap()) handleVidToFidMap(vlanId);
}

// A secondary shares the filtering database of its primary. Any other VLAN has the one that the command line
// gives it, if any.
void BridgingConfigSm::handleVidToFidMap(VlanId vlanId) {
  FAST_TRACE(7, __PRETTY_FUNCTION__, " for ", vlanId);
  const Bridging::VlanIdOrNone primary = fdbPrimaryVlan(vlanId);
  const Bridging::Fid fid =
      primary != Bridging::noVlan ? Bridging::Fid(primary) : cliConfig()->vidToFidMap(vlanId);
  if (fid != 0) {
    FAST_TRACE(7, "added mapping from ", vlanId, " to ", fid);
    config()->vidToFidMapIs(vlanId, fid);
  } else {
    FAST_TRACE(7, "removed mapping for ", vlanId);
    config()->vidToFidMapDel(vlanId);
  }
}

Bridging::VlanIdOrNone BridgingConfigSm::fdbPrimaryVlan(VlanId vlanId) const {
  const Bridging::VlanIdOrNone primary = privateVlanLibState()->secondaryVlan(vlanId).primaryVlan;
  const bool joined = primary != Bridging::noVlan && findVlan(primary) && findVlan(vlanId);
  return joined ? primary : Bridging::noVlan;
}

void BridgingConfigSm::handleIeeeReservedForwarding() {
  for (const auto& [addr, forwarded] : cliConfig()->ieeeReservedForwarding()) {
    handleIeeeReservedForwarding(addr);
  }
  for (const auto& [addr, forwarded] : config()->ieeeReservedForwarding()) handleIeeeReservedForwarding(addr);
}

void BridgingConfigSm::handleIeeeReservedForwarding(Lanx::EthAddr addr) {
  VEK_ASSERT(initialized());
  FAST_TRACE(8, addr);
  if (cliConfig()->ieeeReservedForwarding(addr)) {
    config()->ieeeReservedForwardingIs(addr, true);
  } else {
    config()->ieeeReservedForwardingDel(addr);
  }
}

// The settings of the old command-line source give way to those of the new one.
void BridgingConfigSm::handleCliConfigReplaced() {
  handleSviMapping();
  handleIeeeReservedForwarding();
  handleAllVidToFidMap();
}

}  // namespace Orvo
