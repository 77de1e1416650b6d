#pragma once

#include "model/Bridging.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

// Mirrors the SVI mapping of one primary VLAN into the output, and has the "Cpu" member of its secondaries
// follow.
class SviMappingSm : public Vek::Machine {
  VEK_INPUT(const Bridging::SviMappingState, sviMappingState);
  VEK_STATE(Vek::Ptr<Bridging::SviMappingState>, sviMappingStateOut);
  VEK_STATE(bool, initialized);

  SviMappingSm(const Vek::PtrConst<Bridging::SviMappingState>& sviMappingState,
               const Vek::Ptr<Bridging::SviMappingState>& sviMappingStateOut, BridgingConfigSm* parent);

  Bridging::VlanId vlanId() const { return sviMappingState_->vlanId(); }

 private:
  Bridging::VlanId traceKey() const { return vlanId(); }

  void handleInitialized();
  void handleSecondaryVlan(Bridging::VlanId secondaryVlan);
  void handleDefaultSviMapping();

  BridgingConfigSm* parent_;
};

}  // namespace Orvo
