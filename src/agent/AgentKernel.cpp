// What the interface machines need of the kernel.

#include <sys/socket.h>

#include <cstdlib>

#include "agent/Agent.h"
#include "kernel/Rtnetlink.h"
#include "kernel/VlanDevice.h"
#include "services/KernelNetworkInfo.h"
#include "services/KernelOperState.h"

namespace Orvo {

void Agent::openKernelSockets() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  VEK_ASSERT(fd >= 0);
  ioctlSocket_.reset(fd);
  // It fails without 802.1Q or in a user namespace, and the agent names its devices itself anyway.
  setVlanDeviceNameType(fd);

  const int netlinkFd = createNetlinkSocket();
  VEK_ASSERT(netlinkFd >= 0);
  netlinkSocket_.reset(netlinkFd);

  const char* const fabricDeviceName = std::getenv("FABRIC_DEVICE_NAME");
  fabricDeviceName_ = fabricDeviceName ? fabricDeviceName : "fabric";
}

void Agent::startKernelInformation() {
  KernelOperState::Root& kosr = *kernelOperStateRootIs("kosr");
  kosr.intfStatusDirIs("intfStatusDir");
  kosr.intfStatusLocalDirIs("intfStatusLocalDir");
  kosr.netNsManagerIs(kosr.netNsCollectionIs("kns"));

  kernelNetworkInfoManagerIs(kernelNetworkInfoRootIs(""), Lanx::NamespaceName());
  netNsManagerIs(netNsCollection());

  kosr.kosmIs();
  kosr.intfStatusOperStatusSmIs(kosr.intfStatusDir(), kosr.intfStatusLocalDir(), kosr.kosm(),
                                kosr.netNsCollection());
}

}  // namespace Orvo
