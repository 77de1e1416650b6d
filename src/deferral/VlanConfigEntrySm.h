#pragma once

#include "model/BridgingInput.h"
#include "vek/Machine.h"

namespace Orvo {

// Passes every change of one VLAN's input on to its staged copy, inside the write. It starts from a copy that
// is equal already.
class VlanConfigEntrySm : public Vek::Machine {
  VEK_INPUT(const Bridging::Input::VlanConfig, vcfgIn);
  VEK_STATE(Vek::Ptr<Bridging::Input::VlanConfig>, vcfgOut);

  static constexpr const char* parameterNames = "vcfgIn, vcfgOut";

  VlanConfigEntrySm(const Vek::PtrConst<Bridging::Input::VlanConfig>& vcfgIn,
                    const Vek::Ptr<Bridging::Input::VlanConfig>& vcfgOut);

  Bridging::VlanId vlanId() const { return vcfgOut_->vlanId(); }

 private:
  void handleConfiguredName();
  void handleAdminState();
  void handleVlanTypeAndPrimaryVlan();
  void handleTrunkGroup(const Vek::String8& name);

  Bridging::VlanId traceKey() const { return vlanId(); }
};

}  // namespace Orvo
