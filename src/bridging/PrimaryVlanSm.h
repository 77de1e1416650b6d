#pragma once

#include "model/PrivateVlanLib.h"
#include "vek/Machine.h"

namespace Orvo {

class BridgingConfigSm;

// Follows the secondaries of one primary VLAN: each shares the primary's filtering database and "Cpu" member
// for as long as it belongs to it, and the trunks that map private VLANs translate to the smallest.
class PrimaryVlanSm : public Vek::Machine {
  VEK_INPUT(const PrivateVlanLib::PrimaryVlanState, primaryVlanState);
  VEK_STATE(bool, initialized);

  PrimaryVlanSm(const Vek::PtrConst<PrivateVlanLib::PrimaryVlanState>& primaryVlanState,
                BridgingConfigSm* parent);

  Bridging::VlanId primaryVlan() const { return primaryVlanState_->primaryVlan(); }

 private:
  Bridging::VlanId traceKey() const { return primaryVlan(); }

  void handleInitialized();
  void handleSecondaryVlan(Bridging::VlanId secondaryVlan);
  bool hasSecondary(Bridging::VlanId secondaryVlan) const;

  BridgingConfigSm* parent_;
};

}  // namespace Orvo
