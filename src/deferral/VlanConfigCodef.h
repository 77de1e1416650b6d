#pragma once

#include "deferral/Codef.h"
#include "model/BridgingInput.h"

namespace Orvo {

class BridgingConfigSm;
class VlanConfigEntrySm;

// Keeps the core's staged VLANs equal to those of the selected source. Whole VLANs come and go through the
// backlog; the changes of a staged VLAN follow at once, through its entry machine.
class VlanConfigCodef : public Codef<Bridging::VlanId> {
  VEK_INPUT(const Bridging::Input::Config, configIn);
  VEK_CHILDREN(Bridging::VlanId, VlanConfigEntrySm, vlanConfigEntrySm);

  VlanConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                  const Vek::PtrConst<Bridging::Input::Config>& configIn, BridgingConfigSm* configOut);

  BridgingConfigSm* configOut() const { return configOut_; }

  // Turns to the source that the core has selected, and builds the backlog anew.
  void handleVlanConfig();

 private:
  void handleInitialized();
  void handleVlanConfig(Bridging::VlanId vlanId);
  Vek::PtrConst<Bridging::Input::VlanConfig> input(Bridging::VlanId vlanId) const;
  void dequeue(Bridging::VlanId vlanId);

  uint64_t processEntry(const Bridging::VlanId& vlanId) override;
  void tracePause(const Bridging::VlanId& vlanId, std::string_view reason) override;
  void stage(const Vek::PtrConst<Bridging::Input::VlanConfig>& in);
  void unstage(Bridging::VlanId vlanId);

  BridgingConfigSm* configOut_;  // The owner.
};

Vek::Ptr<VlanConfigCodef> vlanConfigCodefFactory(const Vek::PtrConst<Vek::Clock>& clock,
                                                 const Vek::PtrConst<Bridging::Input::Config>& configIn,
                                                 BridgingConfigSm* configOut);

}  // namespace Orvo
