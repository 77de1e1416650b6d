// The machines that keep kernel devices, and what they need of the kernel.

#include <sys/socket.h>

#include <cstdlib>

#include "agent/Agent.h"
#include "kernel/Rtnetlink.h"
#include "kernel/VlanDevice.h"
#include "services/KernelNetworkInfo.h"
#include "services/KernelOperState.h"
#include "subintf/SubIntfSm.h"
#include "vlanintf/VlanIntfSm.h"

namespace Orvo {

// Has to run before startVlanIntfs and startSubIntfs, which pass both descriptors and the device
// name on. A socket that cannot be opened fails an assertion, since neither machine can be built
// without it.
void Agent::openKernelSockets() {
  // No traffic goes over this socket; it only gives ioctl calls a descriptor. The close-on-exec
  // flag keeps it out of programs that the agent starts.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  VEK_ASSERT(fd >= 0);
  ioctlSocket_.reset(fd);
  // It fails without 802.1Q or in a user namespace, and the agent names its devices itself anyway.
  setVlanDeviceNameType(fd);

  const int netlinkFd = createNetlinkSocket();
  VEK_ASSERT(netlinkFd >= 0);
  netlinkSocket_.reset(netlinkFd);

  // An unset variable gives "fabric". One that is set but empty is not null, so it gives an empty
  // name.
  const char* const fabricDeviceName = std::getenv("FABRIC_DEVICE_NAME");
  fabricDeviceName_ = fabricDeviceName ? fabricDeviceName : "fabric";
}

// Prepares what both interface machines take: kosm, the root that holds it, and
// kernelNetworkInfoRoot. It runs on standby too, because those machines are built there as well.
void Agent::startKernelInformation() {
  KernelOperState::Root& kosr = *kernelOperStateRootIs("kosr");
  kosr.intfStatusDirIs("intfStatusDir");
  kosr.intfStatusLocalDirIs("intfStatusLocalDir");
  // This collection belongs to the kernel state root. The agent has another of its own, made in
  // doMountsComplete under the same name, and the interface machines get that one.
  kosr.netNsManagerIs(kosr.netNsCollectionIs("kns"));

  kernelNetworkInfoManagerIs(kernelNetworkInfoRootIs(""), Lanx::NamespaceName());
  // On a standby start this is the first call, as handleStandbyMode returned before its own.
  netNsManagerIs(netNsCollection());

  kosr.kosmIs();
  // Takes the two directories, kosm and the collection from the root, so it comes after all the
  // calls that make them.
  kosr.intfStatusOperStatusSmIs(kosr.intfStatusDir(), kosr.intfStatusLocalDir(), kosr.kosm(),
                                kosr.netNsCollection());
}

void Agent::startVlanIntfs() {
  // The descriptors are lent, not given: the agent keeps them open until its machines are gone.
  // The last argument is only the mode at this moment; endStandby reports a later takeover.
  vlanIntfSmIs(fabricDeviceName_, ioctlSocket_.get(), netlinkSocket_.get(), kernelOperStateRoot()->kosm(),
               kernelOperStateRoot(), mounted<Bridging::Config>("bridging/config"),
               mounted<Bridging::HwCapabilities>("bridging/hwcapabilities"), netNsCollection(),
               mountedInCell<Interface::AllIntfNamespaceConfigDir>("interface/nsconfig"),
               Vek::activityManager().clock(), this, kernelNetworkInfoRoot(),
               mounted<Interface::VlanIntfStatusDir>("interface/status/eth/vlan"),
               mountedInCell<Interface::VlanIntfStatusLocalDir>("interface/status/eth/vlan/local"),
               mounted<Interface::VlanIntfConfigDir>("interface/config/eth/vlan"), dynVlanIntfList(),
               privateVlanLibState(), mounted<Vek::Dir>("interface/input/vlan"), standbyMode());
}

void Agent::startSubIntfs() {
  // Takes the same kernel side as the VLAN machine. wupState() is null unless this is a hitless
  // start, so doMountsComplete has to settle that question before this step.
  subIntfSmIs(fabricDeviceName_, ioctlSocket_.get(), netlinkSocket_.get(), kernelOperStateRoot()->kosm(),
              kernelOperStateRoot(), mounted<Bridging::Config>("bridging/config"),
              mounted<Bridging::HwCapabilities>("bridging/hwcapabilities"), netNsCollection(),
              mountedInCell<Interface::AllIntfNamespaceConfigDir>("interface/nsconfig"),
              Vek::activityManager().clock(), this, kernelNetworkInfoRoot(),
              mounted<Interface::SubIntfStatusDir>("interface/status/subintf"),
              mountedInCell<Interface::SubIntfStatusLocalDir>("interface/status/subintf/local"),
              mounted<Interface::SubIntfConfigDir>("interface/config/subintf"),
              mounted<Interface::Hardware::Capability>("interface/hardware/capability"),
              mounted<Interface::Hardware::SubIntfStatusDir>("interface/hardware/status/subintf"),
              mounted<Interface::AllIntfStatusDir>("interface/status/all"), wupState(), standbyMode());
}

}  // namespace Orvo
