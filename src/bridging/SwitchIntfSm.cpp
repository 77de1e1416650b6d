/*
 * Turns one port's staged configuration into its output entry and VLAN memberships. The
 * constructor only attaches the inputs; handleInitialized() registers the handlers, creates the
 * output entry and evaluates everything. After that, a notification redoes the parts that depend
 * on the changed attribute. Membership decisions read the computed VLAN sets and the output's mode
 * and native VLAN, so these are brought up to date before the VLANs are synced.
 */
#include "bridging/SwitchIntfSm.h"

#include "bridging/BridgingConfigSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanXlateKey;
using Bridging::Input::SwitchIntfConfig;
using Bridging::Input::SwitchportMode;

SwitchIntfSm::SwitchIntfSm(Lanx::IntfId intfId, const Vek::PtrConst<SwitchIntfConfig>& switchIntfConfig,
                           const Vek::PtrConst<Interface::EthIntfConfig>& ethIntfConfig,
                           const Vek::Ptr<Bridging::Config>& bridgingConfig,
                           const Vek::PtrConst<Interface::EthIntfStatus>& ethIntfStatus,
                           BridgingConfigSm* parent)
    : intfId_(intfId), bridgingConfig_(bridgingConfig), parent_(parent) {
  switchIntfConfig_.watch(switchIntfConfig);
  ethIntfConfig_.watch(ethIntfConfig);
  ethIntfStatus_.watch(ethIntfStatus);
}

// Not before the first evaluation: until then the staged entry is still being filled.
void SwitchIntfSm::startReacting() {
  // Trunk, tap and tool attributes that play the same part share a handler, which is not told
  // which of them changed.
  switchIntfConfig_.on(SwitchIntfConfig::onEnabled, [this] { handleEnabled(); })
      .on(SwitchIntfConfig::onSwitchportMode, [this] { handleSwitchportMode(); })
      .on(SwitchIntfConfig::onAccessVlan, [this] { handleAccessVlan(); })
      .on(SwitchIntfConfig::onTrunkNativeVlan, [this] { handleTrunkNativeVlan(); })
      .on(SwitchIntfConfig::onTapNativeVlan, [this] { handleTrunkNativeVlan(); })
      .on(SwitchIntfConfig::onTrunkAllowedVlans, [this] { handleTrunkAllowedVlans(); })
      .on(SwitchIntfConfig::onTapAllowedVlans, [this] { handleTrunkAllowedVlans(); })
      .on(SwitchIntfConfig::onToolAllowedVlans, [this] { handleTrunkAllowedVlans(); })
      .on(SwitchIntfConfig::onToolIdentityTagging,
          [this] { doSyncAllVlansInMode(Bridging::SwitchportMode::tap); })
      .on(SwitchIntfConfig::onTrunkGroup, [this](const Vek::String8& name) { handleTrunkGroup(name); })
      .on(SwitchIntfConfig::onAsymVlans, [this] { handleAsymVlans(); })
      .on(SwitchIntfConfig::onMacLearningEnabled, [this] { handleMacLearningEnabled(); })
      .on(SwitchIntfConfig::onFloodingEnabled, [this] { handleFloodingEnabled(); })
      .on(SwitchIntfConfig::onDefaultPrivateVlanMapping, [this] { handleDefaultPrivateVlanMapping(); })
      .on(SwitchIntfConfig::onPrivateVlanMapping,
          [this](Bridging::VlanId vlanId) { handlePrivateVlanMapping(vlanId); })
      .on(SwitchIntfConfig::onIngressNativeVlanXlate, [this] { handleIngressNativeVlanXlate(); })
      .on(SwitchIntfConfig::onEgressNativeVlanXlate, [this] { handleEgressNativeVlanXlate(); })
      .on(SwitchIntfConfig::onIngressVlanXlate, [this](VlanXlateKey key) { handleIngressVlanXlate(key); })
      .on(SwitchIntfConfig::onEgressVlanXlate, [this](VlanXlateKey key) { handleEgressVlanXlate(key); })
      .on(SwitchIntfConfig::onTrunkPrivateVlanMapping, [this] { handleTrunkPrivateVlanMapping(); })
      .on(SwitchIntfConfig::onVlanTpid, [this] { handleVlanTpid(); });
  ethIntfConfig_.on(Interface::IntfConfig::onEnabledStateLocal, [this] { handleEnabledStateLocal(); });
  ethIntfStatus_.on(Interface::IntfStatus::onForwardingModel, [this] { handleEthIntfForwardingModel(); });
}

void SwitchIntfSm::handleInitialized() {
  FAST_TRACE(8, "SwitchIntfSm::handleInitialized(", intfId_, ")");
  // This method may run again, so the handlers are registered on the first run only.
  if (!initialized()) startReacting();
  // Has to precede the next line, because switchportModeAndNativeVlan() asserts it.
  initializedIs(true);
  // The pair is worked out before the entry is created, so on the first run a routed port may get
  // its internal VLAN while it has no output entry yet.
  switchIntfConfigOutIs(bridgingConfig_->switchIntfConfigIs(intfId_, switchportModeAndNativeVlan()));

  doComputeAsymVlans();
  doComputeTrunkAllowedVlans();
  doComputeDynamicTrunkGroups();
  doSyncAllVlans();

  handleMacLearningEnabled();
  handleFloodingEnabled();
  handleIngressNativeVlanXlate();
  handleEgressNativeVlanXlate();
  handleIngressVlanXlate();
  handleEgressVlanXlate();
  handleVlanTpid();
  handleEthIntfForwardingModel();
}

// Needs an initialized machine. Memberships are dropped before the internal VLAN, if the port
// holds one, is deleted.
void SwitchIntfSm::doPrepareToDie() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  parent_->removeFromAllVlans(intfId_);
  releaseInternalVlan();
  parent_->forgetRoutedPort(intfId_);
}

bool SwitchIntfSm::isTapOrTool() const {
  return isConfiguredAs(SwitchportMode::tap) || isConfiguredAs(SwitchportMode::tool);
}

// Tells whether the allowed VLANs, rather than the access VLAN, govern the port. It is false for a
// disabled port, whatever mode is configured.
bool SwitchIntfSm::usesAllowedVlans() const {
  return switchIntfConfig_->enabled() && (isConfiguredAs(SwitchportMode::trunk) || isTapOrTool());
}

// Redoes everything that depends on the mode, which may have changed while the port was disabled.
void SwitchIntfSm::handleEnabled() {
  FAST_TRACE(8);
  doComputeAsymVlans();
  doComputeTrunkAllowedVlans();
  doSyncSwitchportModeAndNativeVlan();
  // The sync of mode and native VLAN covers only the old and the new native VLAN, but a change of
  // mode can alter the membership in the others too.
  doSyncAllVlans();
  handleMacLearningEnabled();
  handleFloodingEnabled();
}

// A disabled port is routed, but its flags and translations follow the mode it is configured with.
void SwitchIntfSm::handleSwitchportMode() {
  FAST_TRACE(8);
  doComputeAsymVlans();
  handleEgressVlanXlate();
  if (switchIntfConfig_->enabled()) handleEnabled();
}

void SwitchIntfSm::handleAccessVlan() {
  FAST_TRACE(8);
  doComputeAsymVlans();
  // A trunk, tap or tool port stops here, because its native VLAN and memberships do not come from
  // the access VLAN.
  if (!switchIntfConfig_->enabled() || usesAllowedVlans()) return;
  doSyncSwitchportModeAndNativeVlan();
  // Syncing the two native VLANs is not enough: an access port may also carry private-VLAN
  // relatives of its native VLAN, and these change with it.
  doSyncAllVlans();
}

void SwitchIntfSm::handleTrunkNativeVlan() {
  FAST_TRACE(8);
  // The native VLAN does not decide which VLANs a trunk carries, only which one is untagged, so no
  // full sync is needed. On a trunk that allows both, going from native 1 to native 5 makes 1
  // tagged and 5 untagged.
  if (usesAllowedVlans()) doSyncSwitchportModeAndNativeVlan();
}

// Asymmetric VLANs replace the membership rules of an access port, so a change is treated like a
// change of enabling, with a sync of all VLANs.
void SwitchIntfSm::handleAsymVlans() {
  FAST_TRACE(8);
  handleEnabled();
}

void SwitchIntfSm::handleMacLearningEnabled() {
  FAST_TRACE(8, switchIntfConfigOut_->macLearningEnabled());
  // The configured value counts only on a port that is enabled as a switchport and is neither tap
  // nor tool. A routed port gets false even with learning configured.
  switchIntfConfigOut_->macLearningEnabledIs(switchIntfConfig_->macLearningEnabled() &&
                                             switchIntfConfig_->enabled() && !isTapOrTool());
}

void SwitchIntfSm::handleFloodingEnabled() {
  FAST_TRACE(8, switchIntfConfigOut_->floodingEnabled());
  // Held to the same conditions as MAC learning, which is why handleEnabled() redoes both.
  switchIntfConfigOut_->floodingEnabledIs(switchIntfConfig_->floodingEnabled() &&
                                          switchIntfConfig_->enabled() && !isTapOrTool());
}

// Copied whatever the mode, so changes of mode or enabling need not repeat it.
void SwitchIntfSm::handleVlanTpid() {
  FAST_TRACE(8);
  FAST_TRACE(3, intfId_, " set TPID ", switchIntfConfig_->vlanTpid());
  switchIntfConfigOut_->vlanTpidIs(switchIntfConfig_->vlanTpid());
}

}  // namespace Orvo
