#include "subintf/SubIntfsUnderParent.h"

#include <net/if.h>

#include "subintf/KernelDeviceName.h"

namespace Orvo {

SubIntfSm::SubIntfsUnderParent::SubIntfsUnderParent(Lanx::IntfId parentIntfId, SubIntfSm* subIntfSm)
    : parentIntfId_(parentIntfId), subIntfSm_(subIntfSm) {
  device_.on(KernelNetworkInfo::Interface::onFlags, [this] { handleFlags(); })
      .on(KernelNetworkInfo::Interface::onMtu, [this] { handleMtu(); });
  doFindDevice();
}

void SubIntfSm::SubIntfsUnderParent::doFindDevice() {
  deviceIs(subIntfSm_->kernelIntfCollection()->interfaceByName(kernelDeviceName(parentIntfId_)));
  deviceUp_ = isDeviceUp();
}

bool SubIntfSm::SubIntfsUnderParent::isDeviceUp() const {
  return device() && (device()->flags() & IFF_UP) != 0;
}

// The kernel brings every VLAN device up with its base device, also those that have to stay down.
void SubIntfSm::SubIntfsUnderParent::handleFlags() {
  const bool wasUp = std::exchange(deviceUp_, isDeviceUp());
  if (deviceUp_ && !wasUp) subIntfSm_->handleParentIntfUpdate(parentIntfId_);
}

// The kernel lowers the devices with their base, but raises none of them. Those that wait for an evaluation
// get their MTU there.
void SubIntfSm::SubIntfsUnderParent::handleMtu() {
  if (allQueued()) return;
  for (const auto& [intfId, member] : subIntf()) subIntfSm_->queueMtu(intfId);
}

}  // namespace Orvo
