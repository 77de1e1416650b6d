#include "subintf/SubIntfsUnderParent.h"

#include <net/if.h>

#include "subintf/KernelDeviceName.h"

namespace Orvo {

SubIntfSm::SubIntfsUnderParent::SubIntfsUnderParent(Lanx::IntfId parentIntfId, SubIntfSm* subIntfSm)
    : parentIntfId_(parentIntfId), subIntfSm_(subIntfSm) {
  device_.on(KernelNetworkInfo::Interface::onFlags, [this] { handleFlags(); });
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

}  // namespace Orvo
