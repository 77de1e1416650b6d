/*
 * Copies a VLAN's staged settings to its output entry and syncs its members after changes that can
 * affect them. Hooks on the staged entry and the first full pass in handleInitialized() share most
 * of their handlers. These write the output directly or through the parent, which also does the
 * port and CPU syncing. The output entry is fetched only in handleInitialized(), so the hooked
 * handlers return early until then.
 */
#include "bridging/VlanConfigSm.h"

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::VlanConfig;

VlanConfigSm::VlanConfigSm(Bridging::VlanId vlanId, const Vek::PtrConst<VlanConfig>& vlanConfigIn,
                           BridgingConfigSm* parent)
    : vlanId_(vlanId), parent_(parent) {
  vlanConfigIn_.watch(vlanConfigIn)
      .on(VlanConfig::onAdminState, [this] { handleAdminState(); })
      .on(VlanConfig::onConfiguredName, [this] { handleConfiguredName(); })
      .on(VlanConfig::onTrunkGroup, [this](const Vek::String8& name) { handleTrunkGroup(name); })
      .on(VlanConfig::onVlanTypeAndPrimaryVlan, [this] { handleVlanTypeAndPrimaryVlan(); });
}

void VlanConfigSm::handleInitialized() {
  FAST_TRACE(8);
  // Set first, because the handlers called below return early without it and
  // doMaybeUpdateTrunkAllowedVlans() asserts it.
  initializedIs(true);
  parent_->handleInternalVlanIdInUse(vlanId_);
  vlanConfigOut_ = parent_->config()->vlanConfigIs(vlanId_, /*internal=*/false);
  vlanConfigOut_->configSourceIs(parent_->configIn()->name());
  doMaybeUpdateTrunkAllowedVlans();
  handleConfiguredName();
  handleTrunkGroup();
  handleAdminState();
  handleVlanTypeAndPrimaryVlan();
  parent_->handleFdbConfig(vlanId_);
}

void VlanConfigSm::doMaybeUpdateTrunkAllowedVlans() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  parent_->doUnpruneMvrpVlan(vlanId_);
}

void VlanConfigSm::doPrepareToDie() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  for (const auto& [intfId, port] : parent_->switchIntfSm()) {
    if (!port->isSwitched() || port->wantedNativeVlan() != vlanId_) continue;
    // Keeps the port's mode and clears only its native VLAN, so that the port doesn't go on naming
    // a VLAN that loses its static entry.
    port->switchIntfConfigOut()->switchportModeAndNativeVlanIs({port->mode(), Bridging::noVlan});
    FAST_TRACE(2, "Updated native vlan of interface ", intfId, " to vlan: 0");
  }
  // An empty value takes the VLAN out of any private VLAN relation.
  parent_->updateVlanType(*vlanConfigOut_, {});
}

void VlanConfigSm::handleAdminState() {
  if (!initialized()) return;
  FAST_TRACE(8, vlanConfigIn_->adminState());
  vlanConfigOut_->adminStateIs(vlanConfigIn_->adminState());
  doSyncMembers();
}

void VlanConfigSm::handleConfiguredName() {
  if (!initialized()) return;
  FAST_TRACE(8);
  vlanConfigOut_->configuredNameIs(vlanConfigIn_->configuredName());
}

// Passes on all groups at once and syncs nothing itself; handleInitialized() calls
// handleAdminState() next, which does.
void VlanConfigSm::handleTrunkGroup() {
  FAST_TRACE(8, __PRETTY_FUNCTION__, initialized());
  parent_->updateTrunkGroup(*vlanConfigOut_, vlanConfigIn_->trunkGroup());
}

void VlanConfigSm::handleTrunkGroup(const Vek::String8& name) {
  FAST_TRACE(8, __PRETTY_FUNCTION__, initialized());
  if (!initialized()) return;
  parent_->updateTrunkGroup(*vlanConfigOut_, name, vlanConfigIn_->trunkGroup(name));
  // Called for its member sync, as the admin state itself has not changed.
  handleAdminState();
}

void VlanConfigSm::handleVlanTypeAndPrimaryVlan() {
  if (!initialized()) return;
  FAST_TRACE(8);
  // An unchanged value ends here, which spares the ports and the CPU a sync.
  if (vlanConfigOut_->vlanTypeAndPrimaryVlan() == vlanConfigIn_->vlanTypeAndPrimaryVlan()) return;
  parent_->updateVlanType(*vlanConfigOut_, vlanConfigIn_->vlanTypeAndPrimaryVlan());
  // The library tells only of a relation that begins or ends, and the records depend on more than that.
  doSyncMembers();
}

void VlanConfigSm::doSyncMembers() {
  parent_->doSyncPorts(vlanId_);
  parent_->doSyncCpuPort(vlanId_);
}

Vek::Ptr<VlanConfigSm> vlanConfigSmFactory(Bridging::VlanId vlanId,
                                           const Vek::PtrConst<VlanConfig>& vlanConfigIn,
                                           BridgingConfigSm* parent) {
  return Vek::make<VlanConfigSm>(vlanId, vlanConfigIn, parent);
}

}  // namespace Orvo
