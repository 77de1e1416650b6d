#pragma once

#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// Has the VLAN interfaces choose their address again whenever another agent's offer comes, changes or goes.
class VlanIntfSm::VekInputVlanIntfAddr : public Vek::Machine {
  VEK_INPUT(const Interface::Input::VlanIntfAddr, input);

  VekInputVlanIntfAddr(const Vek::PtrConst<Interface::Input::VlanIntfAddr>& input, VlanIntfSm* vlanIntfSm);

  bool offersAddrTo(Lanx::IntfId intfId) const {
    return !input()->macAddr().isZero() && input()->vlanIntf(intfId);
  }

 private:
  const Vek::Name& traceKey() const { return input()->name(); }

  void onAdded() override { handleInputVlanIntfMacAddr(); }
  void onRemoved() override { handleInputVlanIntfMacAddr(); }

  void handleInputVlanIntfMacAddr();
  void handleInputVlanIntf(Lanx::IntfId intfId);
  void doSyncMacAddr(Lanx::IntfId intfId);

  VlanIntfSm* vlanIntfSm_;
};

}  // namespace Orvo
