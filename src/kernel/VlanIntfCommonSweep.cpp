// The devices that an earlier run left.

#include <algorithm>

#include "kernel/VlanIntfCommon.h"
#include "netlink/Socket.h"
#include "services/KernelNetworkInfo.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {

void VlanIntfCommon::doRemoveUnneededVlanNetworkDevices(int fd, const Lanx::NamespaceName& ns) {
  FAST_TRACE(0, "Deleting unneeded kernel vlan network devices for NS ", ns, " FD: ", fd);
  const auto root = KernelNetworkInfo::rootFactory("");
  const auto manager = KernelNetworkInfo::managerFactory(root, ns);
  for (const auto& [name, device] : root->interfaceByName()) {
    FAST_TRACE(1, "Found device: ", name);
    // The fabric device may be a VLAN device itself, and be named like one.
    if (device->vlanId() == 0 || (name == fabricDeviceName() && ns == Lanx::DEFAULT_NS)) continue;
    if (maybeRemoveDevice(name, fd, ns)) continue;
    const Lanx::IntfId intfId = intfIdOfDevice(name);
    if (!intfId || hasKernelDevice(intfId)) continue;
    intfNamespaceIs(intfId, ns);
    heldVlanId_.set(name, device->vlanId());
  }
  FAST_TRACE(0, "Finished deleting unneeded kernel devices");
}

bool VlanIntfCommon::maybeRemoveDevice(const Vek::String8& name, int fd, const Lanx::NamespaceName& ns) {
  if (!intfPresentInConfig(name)) {
    FAST_TRACE(8, "did not find device in intfConfig");
    destroyVlanDevice(name, fd);
    FAST_TRACE(1, "deleted unneeded kernel device: ", name);
    return true;
  }
  const auto statusLocal = intfPresentInStatus(name) ? intfStatusLocal(name) : nullptr;
  if (!statusLocal || orDefault(statusLocal->netNsName()) == ns) return false;
  destroyVlanDevice(name, fd);
  FAST_TRACE(1, "deleted unneeded kernel device: ", name, " from NS ", ns, ". StatusLocal had NS ",
             orDefault(statusLocal->netNsName()));
  if (!hasKernelDevice(statusLocal->intfId())) statusLocal->netNsNameIs(Lanx::DEFAULT_NS);
  return true;
}

// Whether it has a device named like this machine's that is stacked on one in the agent's own namespace. A
// crash can leave one where no entry says so, and it keeps its VLAN id taken.
bool VlanIntfCommon::holdsDevicesOfOurs(const Lanx::NamespaceName& ns) const {
  const Vek::FileDescriptor socket = Netlink::openSocket(ns);
  if (!socket) return false;
  const Netlink::LinkDump dump = Netlink::dumpLinks(socket.get());
  const std::optional<int32_t> home = Netlink::queryNamespaceId(socket.get(), Lanx::DEFAULT_NS);
  return home && std::ranges::any_of(dump.links, [&](const Netlink::Link& link) {
           return link.vlanId != 0 && link.parentNamespaceId == home && intfIdOfDevice(link.name);
         });
}

}  // namespace Orvo
