#pragma once

#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// Keeps `fabricUp` equal to the fabric device's up flag, and has every VLAN interface evaluated when it
// rises.
class VlanIntfSm::FabricInterfaceReactor : public Vek::Machine {
  VEK_INPUT(const KernelNetworkInfo::Interface, fabricInterface);

  FabricInterfaceReactor(const Vek::PtrConst<KernelNetworkInfo::Interface>& fabricInterface,
                         VlanIntfSm* vlanIntfSm);

 private:
  void handleInitialized();
  void handleFlags();

  VlanIntfSm* vlanIntfSm_;
};

}  // namespace Orvo
