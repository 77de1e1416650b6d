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
  initializedIs(true);
  parent_->handleInternalVlanIdInUse(vlanId_);
  vlanConfigOut_ = parent_->config()->vlanConfigIs(vlanId_, /*internal=*/false);
  vlanConfigOut_->configSourceIs(parent_->configIn()->name());
  handleConfiguredName();
  parent_->updateTrunkGroup(*vlanConfigOut_, vlanConfigIn_->trunkGroup());
  // The type comes before the members, so that an isolated VLAN is never open both ways.
  parent_->updateVlanType(*vlanConfigOut_, vlanConfigIn_->vlanTypeAndPrimaryVlan());
  handleAdminState();
  parent_->handleFdbConfig(vlanId_);
}

void VlanConfigSm::doPrepareToDie() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  for (const auto& [intfId, port] : parent_->switchIntfSm()) {
    if (!port->isSwitched() || port->wantedNativeVlan() != vlanId_) continue;
    port->switchIntfConfigOut()->switchportModeAndNativeVlanIs({port->mode(), Bridging::noVlan});
    FAST_TRACE(2, "Updated native vlan of interface ", intfId, " to vlan: 0");
  }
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

void VlanConfigSm::handleTrunkGroup(const Vek::String8& name) {
  if (!initialized()) return;
  FAST_TRACE(8, name);
  parent_->updateTrunkGroup(*vlanConfigOut_, vlanConfigIn_->trunkGroup());
  doSyncMembers();
}

void VlanConfigSm::handleVlanTypeAndPrimaryVlan() {
  if (!initialized()) return;
  FAST_TRACE(8);
  parent_->updateVlanType(*vlanConfigOut_, vlanConfigIn_->vlanTypeAndPrimaryVlan());
  doSyncMembers();
}

void VlanConfigSm::doSyncMembers() {
  parent_->doSyncPorts(vlanId_);
  parent_->updateCpuPort(*vlanConfigOut_);
}

Vek::Ptr<VlanConfigSm> vlanConfigSmFactory(Bridging::VlanId vlanId,
                                           const Vek::PtrConst<VlanConfig>& vlanConfigIn,
                                           BridgingConfigSm* parent) {
  return Vek::make<VlanConfigSm>(vlanId, vlanConfigIn, parent);
}

}  // namespace Orvo
