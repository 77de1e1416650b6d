// What membership is decided from: a port's allowed VLANs, asymmetric VLANs and trunk groups.

#include "bridging/BridgingConfigSm.h"
#include "bridging/DynAllowedVlanSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::SwitchportMode;
using OrvoUtils::computeVlanSet;

// The sets are recomputed whenever the port is initialized, but VLANs are synced only if its
// membership depends on them. The sync comes second because it must see the new sets.
void SwitchIntfSm::handleTrunkAllowedVlans() {
  if (!initialized()) return;
  FAST_TRACE(8);
  doComputeTrunkAllowedVlans();
  if (usesAllowedVlans()) doSyncAllVlans();
}

void SwitchIntfSm::doComputeTrunkAllowedVlans() {
  FAST_TRACE(8, "doComputeTrunkAllowedVlans intf ", intfId_, ": mode ", switchIntfConfig_->switchportMode());
  VEK_ASSERT(initialized());
  if (Lanx::SubIntfId::isSubIntfId(intfId_)) {
    FAST_TRACE(8, "Allowed vlans are not applicable for sub interface ", intfId_);
    return;
  }
  // Both sets are rebuilt from nothing, so VLANs taken off a list disappear. A tap or tool port
  // thereby ends with an empty dynamic set, as only the last branch fills it.
  trunkAllowedVlanSet_.doClear();
  dynAllowedVlanSet_.doClear();
  if (isConfiguredAs(SwitchportMode::tap)) {
    computeVlanSet(trunkAllowedVlanSet_, switchIntfConfig_->tapAllowedVlans());
  } else if (isConfiguredAs(SwitchportMode::tool)) {
    computeVlanSet(trunkAllowedVlanSet_, switchIntfConfig_->toolAllowedVlans());
  } else {
    computeVlanSet(trunkAllowedVlanSet_, switchIntfConfig_->trunkAllowedVlans());
    addDynAllowedVlans();
  }
}

void SwitchIntfSm::addDynAllowedVlans() {
  if (Lanx::EthIntfId::isUnconnected(intfId_) || Lanx::PortChannelIntfId::isRecirc(intfId_)) {
    FAST_TRACE(8, "Dont look at dynAllowedVlan for Unconnected interface ", intfId_);
    return;
  }
  for (const auto& [name, client] : parent_->dynAllowedVlanSm()) {
    const Vek::String8* vlans = client->allowedVlans()->vlans().find(intfId_);
    if (!vlans) continue;
    FAST_TRACE(8, "compute dyn vlans from ", intfId_, " dyn vlans ", *vlans);
    // All clients' lists for this port go into the same set, which the caller has cleared
    // beforehand.
    computeVlanSet(dynAllowedVlanSet_, *vlans);
  }
}

// The result depends on the configured mode, the asymmetric list and the access VLAN, so it has to
// be computed again when one of them changes.
void SwitchIntfSm::doComputeAsymVlans() {
  FAST_TRACE(8, "doComputeAsymVlans: mode ", switchIntfConfig_->switchportMode());
  VEK_ASSERT(initialized());
  if (Lanx::SubIntfId::isSubIntfId(intfId_)) {
    FAST_TRACE(8, "asym vlans are not applicable for sub interface ", intfId_);
    return;
  }
  const bool asymmetric = isConfiguredAs(SwitchportMode::access) && !switchIntfConfig_->asymVlans().empty();
  asymVlanSet_.doClear();
  if (asymmetric) computeVlanSet(asymVlanSet_, switchIntfConfig_->asymVlans());
  switchIntfConfigOut_->allowTaggedPktsIs(!asymmetric);
  // With access VLAN 10 and asymmetric VLANs 10 and 20, filtering stays on because 10 is in the
  // set; with 20 and 30 it goes off. A port that isn't asymmetric always filters.
  switchIntfConfigOut_->enableIngressFilteringIs(!asymmetric ||
                                                 asymVlanSet_.vlan(switchIntfConfig_->accessVlan()));
  switchIntfConfigOut_->asymVlanEnabledIs(asymmetric);
}

// The name serves only the trace: a change to one group syncs all VLANs.
void SwitchIntfSm::handleTrunkGroup(const Vek::String8& name) {
  FAST_TRACE(8, "handleTrunkGroup(", name, ")");
  if (initialized() && usesAllowedVlans()) doSyncAllVlans();
}

// It syncs nothing: with only some of its groups known, the port would leave VLANs that it belongs to.
void SwitchIntfSm::doComputeDynamicTrunkGroups() {
  FAST_TRACE(8, "doComputeDynamicTrunkGroups(", intfId_, ")");
  for (const auto& [clientName, client] : parent_->dynAllowedVlanSm()) {
    for (const auto& [name, group] : client->allowedVlans()->trunkGroup()) {
      // This only adds groups; one that no longer lists the port is taken away by
      // doDelDynTrunkGroup().
      if (group->intfList(intfId_)) dynTrunkGroupIs(name, true);
    }
  }
}

void SwitchIntfSm::doCreateDynTrunkGroup(const Vek::String8& name) {
  FAST_TRACE(8, "doCreateDynTrunkGroup", name);
  if (dynTrunkGroup(name)) return;
  dynTrunkGroupIs(name, true);
  // If the port is also configured into the group, it counted as a member already and needs no
  // sync.
  if (!switchIntfConfig_->trunkGroup(name)) handleTrunkGroup(name);
}

// Drops the group only when no client lists the port in it any more. If two clients list it and
// one withdraws, the loop finds the other and returns. The withdrawing client's own entry must
// therefore be gone before this is called.
void SwitchIntfSm::doDelDynTrunkGroup(const Vek::String8& name) {
  FAST_TRACE(8, "doDelDynTrunkGroup", name);
  if (!dynTrunkGroup(name)) return;
  for (const auto& [clientName, client] : parent_->dynAllowedVlanSm()) {
    const auto group = client->allowedVlans()->trunkGroup(name);
    if (!group || !group->intfList(intfId_)) continue;
    FAST_TRACE(8, "Dyn client:", clientName, " has ", name, " for ", intfId_);
    return;
  }
  // Comes before the sync, which would otherwise still count the port as a member.
  dynTrunkGroupDel(name);
  handleTrunkGroup(name);
}

}  // namespace Orvo
