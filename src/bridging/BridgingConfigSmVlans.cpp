// What static, dynamic and internal VLANs have in common in the output.

#include <optional>
#include <vector>

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {
namespace {

using Bridging::VlanConfig;
using Bridging::VlanId;
using Vlans = std::vector<Vek::Ptr<VlanConfig>>;

// Accepts null, so callers can pass the result of a lookup unchecked.
bool namesAsPrimary(const Vek::PtrConst<VlanConfig>& vlan, VlanId primaryVlan) {
  return vlan && vlan->vlanTypeAndPrimaryVlan().primaryVlan == primaryVlan;
}

// A VLAN's primary and its secondaries, as the output names them at this moment.
Vlans privateVlanRelatives(const Bridging::Config& config, VlanId vlanId) {
  const Vek::PtrConst<VlanConfig> vlan = config.vlanConfig(vlanId);
  Vlans relatives;
  for (const auto& [otherId, other] : config.vlanConfig()) {
    // With primary 100 and secondaries 101 and 102, asking for 100 gives 101 and 102, while asking
    // for 101 gives only 100 and not its sibling. If the VLAN itself has left the output, the
    // VLANs that still name it as primary are found all the same.
    if (other->vlanTypeAndPrimaryVlan().primaryVlan == vlanId || namesAsPrimary(vlan, otherId)) {
      relatives.push_back(other);
    }
  }
  return relatives;
}

}  // namespace

Vek::Ptr<VlanConfig> BridgingConfigSm::findVlan(Bridging::VlanIdOrNone vlanId) const {
  // noVlan is sorted out before the conversion, so callers may pass a VLAN's primary without
  // checking that it has one.
  return vlanId == Bridging::noVlan ? nullptr : config()->vlanConfig(VlanId(vlanId));
}

void BridgingConfigSm::handleOutputVlan(VlanId vlanId) {
  if (findVlan(vlanId)) {
    outputVlans_.doAdd(vlanId);
  } else {
    outputVlans_.doRemove(vlanId);
  }
}

void BridgingConfigSm::deleteVlan(VlanId vlanId) {
  // A VLAN in routedPort_ must not be deleted here. Callers check or clear that record first, as
  // handleUnstagedVlan does through isKeptForRoutedPort.
  VEK_ASSERT_TEXT(!routedPort_.contains(vlanId), "!routedPortIteratorConst().isMemberOf( vlanId )");
  const Vek::Ptr<VlanConfig> vlan = findVlan(vlanId);
  if (!vlan) return;
  // The local pointer keeps the object alive past this line, since its primary is still read
  // below. The ports are synced after the deletion so that they see the output without the VLAN.
  config()->vlanConfigDel(vlanId);
  doSyncPorts(vlanId);
  if (const auto primary = findVlan(vlan->vlanTypeAndPrimaryVlan().primaryVlan)) {
    doSyncPorts(primary->vlanId());
  }
}

// The "Cpu" member is no port's to take: a state file of an older version may still have it as one.
void BridgingConfigSm::removeFromAllVlans(Lanx::IntfId intfId) {
  if (intfId == Lanx::IntfId::cpu()) return;
  for (const auto& [vlanId, vlan] : config()->vlanConfig()) vlan->intfDel(intfId);
}

void BridgingConfigSm::doSyncPorts(VlanId vlanId) {
  const Vek::Ptr<VlanConfig> vlan = findVlan(vlanId);
  std::optional<Vlans> relatives;  // Finding them walks all VLANs, and few ports need them.
  for (const auto& [intfId, port] : switchIntfSm_) {
    if (!port->isSwitched()) continue;
    const bool isNative = port->wantedNativeVlan() == vlanId;
    // The port's mode and native VLAN are brought up to date before any membership, so that the
    // syncs below work from the new values.
    if (isNative) port->updateSwitchportModeAndNativeVlan();
    if (vlan) port->doSyncSingleVlan(*vlan);

    // Only an access port's membership in one VLAN can depend on another VLAN.
    if (port->mode() != Bridging::SwitchportMode::access) continue;
    if (isNative) {
      // Computed at most once per call, when the first access port with this native VLAN turns up,
      // and then shared by the rest.
      if (!relatives) relatives = privateVlanRelatives(*config(), vlanId);
      for (const auto& relative : *relatives) port->doSyncSingleVlan(*relative);
    } else if (const auto native = findVlan(port->nativeVlan()); namesAsPrimary(native, vlanId)) {
      // Covers the opposite direction. If primary 100 changes and an access port has native VLAN
      // 101, whose primary is 100, the port's membership in 101 is evaluated again.
      port->doSyncSingleVlan(*native);
    }
  }
}

void BridgingConfigSm::updateVlanType(VlanConfig& vlan, Bridging::VlanTypeAndPrimaryVlan type) {
  if (vlan.vlanTypeAndPrimaryVlan() == type) return;
  // The former primary has to be looked up before the type is overwritten, and its ports synced
  // after, when the output no longer ties the two VLANs together as before.
  const Vek::Ptr<VlanConfig> formerPrimary = findVlan(vlan.vlanTypeAndPrimaryVlan().primaryVlan);
  vlan.vlanTypeAndPrimaryVlanIs(type);
  if (formerPrimary) doSyncPorts(formerPrimary->vlanId());
}

// Makes the VLAN's groups equal to the wanted ones and leaves matching entries untouched. With a
// and b present and b and c wanted, a is removed, b stays and c is added. A name that is listed
// with the value false counts as unwanted in both loops.
void BridgingConfigSm::updateTrunkGroup(VlanConfig& vlan, const TrunkGroups& groups) {
  FAST_TRACE(8, vlan.vlanId());
  for (const auto& [name, value] : vlan.trunkGroup()) {
    if (groups.get(name)) continue;
    FAST_TRACE(8, "Removing trunkGroup:", name, " from vlan:", vlan.vlanId());
    vlan.trunkGroupDel(name);
  }
  for (const auto& [name, wanted] : groups) {
    if (!wanted || vlan.trunkGroup(name)) continue;
    FAST_TRACE(8, "Adding trunkGroup:", name, " to vlan:", vlan.vlanId());
    vlan.trunkGroupIs(name, true);
  }
}

void BridgingConfigSm::updateTrunkGroup(VlanConfig& vlan, const Vek::String8& name, bool wanted) {
  // Nothing is written or traced when the VLAN already agrees, so repeated calls do no harm.
  if (wanted == vlan.trunkGroup(name)) return;
  if (wanted) {
    FAST_TRACE(8, "Adding trunkGroup:", name, "to vlan:", vlan.vlanId());
    vlan.trunkGroupIs(name, true);
  } else {
    FAST_TRACE(8, "Removing trunkGroup:", name, "from vlan:", vlan.vlanId());
    vlan.trunkGroupDel(name);
  }
}

}  // namespace Orvo
