#pragma once

#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// Keeps `fabricUp` equal to the fabric device's up flag, and has every VLAN interface evaluated when it
// rises. When the fabric device's MTU changes, every VLAN interface takes its own again.
class VlanIntfSm::FabricInterfaceReactor : public Vek::Machine {
  VEK_INPUT(const KernelNetworkInfo::Interface, fabricInterface);

  FabricInterfaceReactor(const Vek::PtrConst<KernelNetworkInfo::Interface>& fabricInterface,
                         VlanIntfSm* vlanIntfSm);

 private:
  void handleInitialized();
  void handleFlags();
  void handleMtu();

  VlanIntfSm* vlanIntfSm_;
};

}  // namespace Orvo
