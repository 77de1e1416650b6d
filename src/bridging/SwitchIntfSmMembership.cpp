// Whether a port is a member of a VLAN, and how. A start can make a million of these decisions.

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Diagnostics.h"
#include "vek/Trace.h"

// Decides whether the port belongs to a VLAN, and writes or deletes its entry there. The work goes
// through doSyncSingleVlan(): vlanMember() answers yes or no according to the port's mode, and
// membershipRecord() then gives the tagging and direction. Mode and native VLAN are read from the
// output entry, not from the configuration, so that entry has to be current before a sync.
VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {
namespace {

using Bridging::Direction;
using Bridging::SwitchportMode;
using Bridging::VlanConfig;
using Bridging::VlanType;

bool isActive(const VlanConfig& vlan) { return vlan.adminState() == Bridging::VlanAdminState::active; }

bool hasType(const VlanConfig& vlan, VlanType type) { return vlan.vlanTypeAndPrimaryVlan().vlanType == type; }

// The secondary has to name the primary, and the VLAN it names has to be fit for the part. If 101
// names 100 but 100 is itself isolated, the relation does not hold.
bool isPrimaryOf(const VlanConfig& primary, const VlanConfig& secondary) {
  return secondary.vlanTypeAndPrimaryVlan().primaryVlan == primary.vlanId() &&
         hasType(primary, VlanType::normal) && !primary.internal();
}

}  // namespace

void SwitchIntfSm::doSyncAllVlans() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  for (const auto& [vlanId, vlan] : bridgingConfig_->vlanConfig()) doSyncSingleVlan(*vlan);
}

void SwitchIntfSm::doSyncAllVlansInMode(SwitchportMode affectedMode) {
  // isSwitched() comes first, because it also checks that the output entry exists, which mode()
  // dereferences.
  if (isSwitched() && mode() == affectedMode) doSyncAllVlans();
}

void SwitchIntfSm::maybeSyncOneVlan(Bridging::VlanIdOrNone vlanId) {
  FAST_TRACE(3, vlanId);
  // A VLAN that is not found is skipped, such as a former native VLAN that has just been deleted.
  if (const auto vlan = parent_->findVlan(vlanId)) doSyncSingleVlan(*vlan);
}

void SwitchIntfSm::doSyncSingleVlan(VlanConfig& vlan) {
  VEK_ASSERT(initialized());
  FAST_TRACE(8, vlan.vlanId());
  TRACE(3, "called vlanMember vlan ", vlan.vlanId(), " adminstate ", vlan.adminState(), " native vlan ",
        nativeVlan(), " mode ", mode());
  const bool member = vlanMember(vlan);
  TRACE(3, " vlanMember ", member);
  // Taken whether or not the port had an entry, so callers need not know the earlier state.
  if (!member) return vlan.intfDel(intfId_);

  // With asymmetric VLANs the port joins with the default record, and the mode's tagging and
  // direction rules do not apply.
  if (switchIntfConfigOut_->asymVlanEnabled()) {
    Vek::printDiagnostic("SwitchIntfSm::doSyncSingleVlan(" + intfId_.stringValue() + "," + vlan.name() + ")");
    vlan.intfIs(intfId_, {});
  } else {
    vlan.intfIs(intfId_, membershipRecord(vlan));
  }
}

bool SwitchIntfSm::vlanMember(const VlanConfig& vlan) const {
  if (!isActive(vlan)) return false;
  // Has to come before the test for internal VLANs: a routed port's native VLAN is an internal
  // one, and the port would otherwise lose its only membership.
  if (mode() == SwitchportMode::routed) return nativeVlan() == vlan.vlanId();
  if (vlan.internal()) return false;
  if (mode() == SwitchportMode::dot1qTunnel) return nativeVlan() == vlan.vlanId();
  return mode() == SwitchportMode::access ? accessCarries(vlan) : trunkCarries(vlan);
}

bool SwitchIntfSm::accessCarries(const VlanConfig& vlan) const {
  // The set replaces the rules below, so even the native VLAN counts only if the set holds it.
  if (switchIntfConfigOut_->asymVlanEnabled()) return asymVlanSet_.vlan(vlan.vlanId());
  if (nativeVlan() == vlan.vlanId()) return true;

  // Any other VLAN has to be a private-VLAN relative of the native one.
  const Vek::PtrConst<VlanConfig> native = parent_->findVlan(nativeVlan());
  if (!native || !isActive(*native)) return false;
  // Take 100 as the primary of 101, both active. A port with access VLAN 101 carries 100 as well,
  // without further configuration. A port with access VLAN 100 carries 101 only if it maps
  // secondaries by default or maps 101 by name.
  if (isPrimaryOf(vlan, *native)) return true;
  return isPrimaryOf(*native, vlan) && (switchIntfConfig_->defaultPrivateVlanMapping() ||
                                        switchIntfConfig_->privateVlanMapping().contains(vlan.vlanId()));
}

bool SwitchIntfSm::trunkCarries(const VlanConfig& vlan) const {
  VEK_ASSERT_TEXT(
      mode() == SwitchportMode::trunk || mode() == SwitchportMode::tap || mode() == SwitchportMode::tool,
      "mode == Bridging::trunk_ || mode == Bridging::tap_ || mode == Bridging::tool_");
  if (!allows(vlan.vlanId())) return false;
  // Trunk groups only restrict: a VLAN without any admits every port that allows it.
  return vlan.trunkGroup().empty() || sharesTrunkGroupWith(vlan);
}

bool SwitchIntfSm::allows(Bridging::VlanId vlanId) const {
  // Dynamically added VLANs bypass both the configured list and MVRP pruning. A configured VLAN 30
  // that is pruned is refused on a trunk, but still allowed on a tap or tool port.
  if (dynAllowedVlanSet_.vlan(vlanId)) return true;
  return trunkAllowedVlanSet_.vlan(vlanId) && (isTapOrTool() || !parent_->isPrunedByMvrp(vlanId));
}

bool SwitchIntfSm::sharesTrunkGroupWith(const VlanConfig& vlan) const {
  // A group whose flag is false never matches. A VLAN that lists only such groups is still not
  // empty, and so admits no trunk, tap or tool port.
  const auto isPortsGroup = [this](const Vek::String8& name, bool restricts) {
    return restricts && (switchIntfConfig_->trunkGroup(name) || dynTrunkGroup_.contains(name));
  };
  return vlan.trunkGroup().anyOf(isPortsGroup);
}

Bridging::VlanPortConfig SwitchIntfSm::membershipRecord(const VlanConfig& vlan) const {
  const bool isNative = nativeVlan() == vlan.vlanId();
  const bool isIsolated = hasType(vlan, VlanType::isolated);
  switch (mode()) {
    case SwitchportMode::access: {
      // Only private-VLAN relatives get here, since accessCarries() admits no others and
      // asymmetric ports take the default record. The port transmits from them untagged.
      if (!isNative) return {.untaggedNonNative = true, .direction = Direction::transmit};
      const auto primary = parent_->findVlan(vlan.vlanTypeAndPrimaryVlan().primaryVlan);
      // An isolated native VLAN is limited to receiving only if it has a valid primary, from which
      // the port then transmits if that primary is active. Without one it keeps both directions.
      const bool receivesOnly = isIsolated && primary && isPrimaryOf(*primary, vlan);
      return {.direction = receivesOnly ? Direction::receive : Direction::both};
    }
    case SwitchportMode::trunk: {
      // On a trunk the isolated type is not enough: the port must also map private VLANs.
      const bool receivesOnly = isIsolated && switchIntfConfig_->trunkPrivateVlanMapping();
      return {.tagged = !isNative, .direction = receivesOnly ? Direction::receive : Direction::both};
    }
    case SwitchportMode::tap:
      return {.tagged = switchIntfConfig_->toolIdentityTagging(), .direction = Direction::receive};
    case SwitchportMode::tool:
      return {.direction = Direction::transmit};
    // Routed and tunnel ports end here; their only VLAN is the native one.
    default:
      return {};
  }
}

}  // namespace Orvo
