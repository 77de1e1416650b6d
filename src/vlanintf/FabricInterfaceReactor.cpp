#include "vlanintf/FabricInterfaceReactor.h"

#include <net/if.h>

#include "vek/Trace.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

VlanIntfSm::FabricInterfaceReactor::FabricInterfaceReactor(
    const Vek::PtrConst<KernelNetworkInfo::Interface>& fabricInterface, VlanIntfSm* vlanIntfSm)
    : vlanIntfSm_(vlanIntfSm) {
  fabricInterface_.watch(fabricInterface)
      .on(KernelNetworkInfo::Interface::onFlags, [this] { handleFlags(); })
      .on(KernelNetworkInfo::Interface::onMtu, [this] { handleMtu(); });
  handleInitialized();
}

void VlanIntfSm::FabricInterfaceReactor::handleInitialized() {
  FAST_TRACE(8, "VlanIntfSm::FabricInterfaceReactor::handleInitialized()");
  // A new fabric device carries no VLAN devices, even if it is up like the last one.
  vlanIntfSm_->fabricUpIs(false);
  handleFlags();
}

void VlanIntfSm::FabricInterfaceReactor::handleFlags() {
  FAST_TRACE(8, "VlanIntfSm::FabricInterfaceReactor::handleFlags()");
  const bool ifUp = fabricInterface() && (fabricInterface()->flags() & IFF_UP) != 0;
  FAST_TRACE(0, "Fabric ifUp ", ifUp);
  if (ifUp == vlanIntfSm_->fabricUp()) return;
  vlanIntfSm_->fabricUpIs(ifUp);
  if (ifUp) vlanIntfSm_->evaluateInterfaceConfiguration();
}

// The kernel lowers the devices with their base, but raises none of them.
void VlanIntfSm::FabricInterfaceReactor::handleMtu() {
  FAST_TRACE(8, "VlanIntfSm::FabricInterfaceReactor::handleMtu() mtu=", fabricInterface()->mtu());
  vlanIntfSm_->queueAllMtus();
}

Vek::Ptr<VlanIntfSm::FabricInterfaceReactor> VlanIntfSm::fabricInterfaceReactorFactory(
    const Vek::PtrConst<KernelNetworkInfo::Interface>& fabricInterface, VlanIntfSm* vlanIntfSm) {
  return Vek::make<FabricInterfaceReactor>(fabricInterface, vlanIntfSm);
}

}  // namespace Orvo
