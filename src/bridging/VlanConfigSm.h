#pragma once

#include "model/BridgingInput.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

// Carries one static VLAN from its staged entry into the output, and has the ports follow it. It does
// nothing until handleInitialized().
class VlanConfigSm : public Vek::Machine {
  VEK_STATE(Bridging::VlanId, vlanId);
  VEK_INPUT(const Bridging::Input::VlanConfig, vlanConfigIn);
  VEK_STATE(bool, initialized);

  VlanConfigSm(Bridging::VlanId vlanId, const Vek::PtrConst<Bridging::Input::VlanConfig>& vlanConfigIn,
               BridgingConfigSm* parent);

  void handleInitialized();
  // The output entry stays: the core decides whether it goes or becomes dynamic.
  void doPrepareToDie();
  // Names the selected source in the output, also when the VLAN came from another one.
  void handleConfigSource();

 private:
  Bridging::VlanId traceKey() const { return vlanId_; }

  void handleAdminState();
  void handleConfiguredName();
  void handleTrunkGroup();
  void handleTrunkGroup(const Vek::String8& name);
  void handleVlanTypeAndPrimaryVlan();
  void doMaybeUpdateTrunkAllowedVlans();
  void doSyncMembers();

  BridgingConfigSm* parent_;
  Vek::Ptr<Bridging::VlanConfig> vlanConfigOut_;
};

Vek::Ptr<VlanConfigSm> vlanConfigSmFactory(Bridging::VlanId vlanId,
                                           const Vek::PtrConst<Bridging::Input::VlanConfig>& vlanConfigIn,
                                           BridgingConfigSm* parent);

}  // namespace Orvo
