// The "Cpu" member of a VLAN interface's VLAN and of its private-VLAN relatives.

#include "bridging/CpuPort.h"
#include "vek/Trace.h"
#include "vlanintf/VlanIntfSm.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

using Bridging::VlanConfig;
using Bridging::VlanId;

namespace {

bool isSecondary(const VlanConfig& vlan) {
  return vlan.vlanTypeAndPrimaryVlan().vlanType != Bridging::VlanType::normal;
}

bool hasPrimary(const Bridging::Config& config, const VlanConfig& secondary) {
  const Bridging::VlanIdOrNone primaryId = secondary.vlanTypeAndPrimaryVlan().primaryVlan;
  if (primaryId == Bridging::noVlan) return false;
  const auto primary = config.vlanConfig(VlanId(primaryId));
  return primary && !isSecondary(*primary);
}

}  // namespace

void VlanIntfSm::doSyncOwnCpuPort(VlanId vlanId, bool enabled) {
  const auto vlan = bridgingConfig()->vlanConfig(vlanId);
  if (!vlan) return;
  if (!findPrimaryVlan(*bridgingConfig(), *privateVlanLibState(), *vlan)) {
    cpuPortIs(*vlan, enabled && vlan->adminState() == Bridging::VlanAdminState::active);
  }
  syncSecondaryVlansCpuPort(*vlan);
}

void VlanIntfSm::doReleaseCpuPort(VlanId vlanId) {
  const auto vlan = bridgingConfig()->vlanConfig(vlanId);
  // A routed port may have taken the id already.
  if (!vlan || vlan->internal()) return;
  if (!isSecondary(*vlan)) {
    cpuPortIs(*vlan, false);
    syncSecondaryVlansCpuPort(*vlan);
  } else if (!hasPrimary(*bridgingConfig(), *vlan)) {
    cpuPortIs(*vlan, false);
  }
}

void VlanIntfSm::syncSecondaryVlansCpuPort(VlanConfig& vlan) {
  forEachPrivateVlanPair(
      *bridgingConfig(), *privateVlanLibState(), vlan,
      [this](const VlanConfig& primary, VlanConfig& secondary) { doSyncCpuPort(primary, secondary); });
}

void VlanIntfSm::doSyncCpuPort(const VlanConfig& primary, VlanConfig& secondary) {
  FAST_TRACE(8, "VlanIntfSm:doSyncCpuPort", primary.vlanId(), ":", secondary.vlanId());
  cpuPortIs(secondary, secondaryGetsCpuPort(*bridgingConfig(), primary, secondary));
}

}  // namespace Orvo
