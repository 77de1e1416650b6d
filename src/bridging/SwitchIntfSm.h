#pragma once

#include <optional>

#include "model/BridgingInput.h"
#include "model/Interface.h"
#include "services/OrvoUtils.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

// Keeps one port's output entry, and its membership in every VLAN, true to the port's staged configuration.
// It does nothing until handleInitialized().
class SwitchIntfSm : public Vek::Machine {
  VEK_STATE(Lanx::IntfId, intfId);
  VEK_INPUT(const Bridging::Input::SwitchIntfConfig, switchIntfConfig);
  VEK_INPUT(const Interface::EthIntfConfig, ethIntfConfig);
  VEK_INPUT(const Interface::EthIntfStatus, ethIntfStatus);
  VEK_STATE(Vek::Ptr<Bridging::SwitchIntfConfig>, switchIntfConfigOut);
  VEK_TABLE(Vek::String8, bool, dynTrunkGroup);
  VEK_STATE(bool, initialized);

  SwitchIntfSm(Lanx::IntfId intfId, const Vek::PtrConst<Bridging::Input::SwitchIntfConfig>& switchIntfConfig,
               const Vek::PtrConst<Interface::EthIntfConfig>& ethIntfConfig,
               const Vek::Ptr<Bridging::Config>& bridgingConfig,
               const Vek::PtrConst<Interface::EthIntfStatus>& ethIntfStatus, BridgingConfigSm* parent);

  BridgingConfigSm* parent() const { return parent_; }

  // Evaluates everything; it may run again.
  void handleInitialized();
  // Takes the port out of every VLAN. Its output entry is the core's to delete.
  void doPrepareToDie();

  // Mode and native VLAN.
  // Both by its configuration and in the output, and so false for a port that is not yet initialized.
  bool isSwitched() const {
    return switchIntfConfigOut_ && switchIntfConfig_->enabled() && mode() != Bridging::SwitchportMode::routed;
  }
  Bridging::SwitchportMode mode() const { return switchIntfConfigOut_->switchportModeAndNativeVlan().mode; }
  Bridging::VlanIdOrNone nativeVlan() const {
    return switchIntfConfigOut_->switchportModeAndNativeVlan().nativeVlan;
  }
  // The VLAN that is native for as long as it exists; noVlan on tap and tool ports.
  Bridging::VlanIdOrNone wantedNativeVlan() const;
  // Works the pair out and writes it. A routed port may get or lose its internal VLAN on the way.
  void updateSwitchportModeAndNativeVlan();
  // The same, and then the memberships in the old and the new native VLAN.
  void doSyncSwitchportModeAndNativeVlan();
  void handleEnabledStateLocal();
  // Disabled as a switchport, enabled, and routing by its forwarding model.
  bool wantsInternalVlan() const;
  // Its errdisable for want of an internal VLAN has ended: a routed port that holds none asks again.
  void handleNoInternalVlanRecovered();

  // Membership.
  void doSyncSingleVlan(Bridging::VlanConfig& vlan);
  void handleTrunkAllowedVlans();
  void doCreateDynTrunkGroup(const Vek::String8& name);
  void doDelDynTrunkGroup(const Vek::String8& name);

  // The egress translation from a primary VLAN to its smallest secondary, for whatever the port is now.
  void doSyncPrivateVlanMapping(Bridging::VlanId primaryVlan);

 private:
  Lanx::IntfId traceKey() const { return intfId_; }
  void startReacting();
  bool isConfiguredAs(Bridging::Input::SwitchportMode mode) const {
    return switchIntfConfig_->switchportMode() == mode;
  }
  bool isTapOrTool() const;
  bool usesAllowedVlans() const;

  void handleEnabled();
  void handleSwitchportMode();
  void handleAccessVlan();
  void handleTrunkNativeVlan();
  void handleAsymVlans();
  void handleMacLearningEnabled();
  void handleFloodingEnabled();
  void handleVlanTpid();

  Bridging::SwitchportModeAndNativeVlan switchportModeAndNativeVlan();
  Bridging::VlanIdOrNone switchedNativeVlan() const;
  Bridging::VlanIdOrNone routedNativeVlan();
  void releaseInternalVlan();
  void handleEthIntfForwardingModel();

  void doSyncAllVlans();
  void doSyncAllVlansInMode(Bridging::SwitchportMode affectedMode);
  void maybeSyncOneVlan(Bridging::VlanIdOrNone vlanId);
  bool vlanMember(const Bridging::VlanConfig& vlan) const;
  bool accessCarries(const Bridging::VlanConfig& vlan) const;
  bool trunkCarries(const Bridging::VlanConfig& vlan) const;
  bool allows(Bridging::VlanId vlanId) const;
  bool sharesTrunkGroupWith(const Bridging::VlanConfig& vlan) const;
  Bridging::VlanPortConfig membershipRecord(const Bridging::VlanConfig& vlan) const;

  void doComputeTrunkAllowedVlans();
  void doComputeAsymVlans();
  void addDynAllowedVlans();
  void doComputeDynamicTrunkGroups();
  void handleTrunkGroup(const Vek::String8& name);

  void handleIngressNativeVlanXlate();
  void handleEgressNativeVlanXlate();
  void handleIngressVlanXlate();
  void handleEgressVlanXlate();
  void handleIngressVlanXlate(Bridging::VlanXlateKey key);
  // Who changes a primary's translation: the port's own configuration, or the primary's secondaries.
  enum class XlateOccasion { port, primaryVlan };
  void handleEgressVlanXlate(Bridging::VlanXlateKey key, XlateOccasion occasion = XlateOccasion::port);
  void tracePrivateVlanXlate(Bridging::VlanXlateKey key,
                             const std::optional<Bridging::VlanXlateMapping>& mapping,
                             XlateOccasion occasion) const;
  // The configured egress translations, and on a trunk that maps private VLANs each primary's to its
  // smallest secondary, unless a configured one has the same key. It is the same whether routed or not.
  std::optional<Bridging::VlanXlateMapping> wantedEgressVlanXlate(Bridging::VlanXlateKey key) const;
  bool mapsPrivateVlans() const;
  void handleTrunkPrivateVlanMapping();
  void handleDefaultPrivateVlanMapping();
  void handlePrivateVlanMapping(Bridging::VlanId vlanId);

  Vek::Ptr<Bridging::Config> bridgingConfig_;
  BridgingConfigSm* parent_;
  OrvoUtils::VlanIdSet trunkAllowedVlanSet_;  // As configured.
  OrvoUtils::VlanIdSet dynAllowedVlanSet_;    // What the clients add.
  OrvoUtils::VlanIdSet asymVlanSet_;
};

}  // namespace Orvo
