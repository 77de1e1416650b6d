/*
 * Creates, finds, configures and deletes one kernel VLAN device per call, and keeps no state
 * between calls. Creation is a single rtnetlink request that names the base by index and places
 * the device in its namespace at once; the other operations are ioctls on the caller's socket. The
 * setters for the address and the up flag read the current value first and write only a
 * difference. Results go back as a status or as -1, so that the caller can choose between
 * adopting, rebuilding and retrying.
 */
#include "kernel/VlanDevice.h"

#include <linux/if_vlan.h>
#include <net/if_arp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "kernel/Rtnetlink.h"
#include "lanx/Devices.h"
#include "lanx/Namespaces.h"
#include "netlink/Request.h"
#include "netlink/Socket.h"
#include "vek/Assert.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

// Traces a failed system call, with errno.
#define TRACE_FAILURE(...) FAST_TRACE(0, __VA_ARGS__, ": ", Vek::ErrorText{errno}, " (", errno, ")")

namespace Orvo {
namespace {

Netlink::LinkRequest creationRequest(int32_t baseIndex, const Vek::String8& deviceName, uint16_t vlanId) {
  constexpr std::string_view kind = "vlan";

  // NLM_F_EXCL makes the kernel answer EEXIST for a clash instead of changing the device that is
  // there. createVlanDevice turns that answer into VlanAlreadyExists.
  Netlink::LinkRequest request(RTM_NEWLINK, NLM_F_CREATE | NLM_F_EXCL);
  request.header.nlmsg_pid = ::getpid();
  request.link.ifi_family = AF_PACKET;
  request.addNumber(IFLA_LINK, baseIndex);
  request.addName(deviceName);
  // The nesting is IFLA_LINKINFO { IFLA_INFO_KIND "vlan", IFLA_INFO_DATA { IFLA_VLAN_ID } }. The
  // kernel picks the driver by the kind and lets that driver read the data, so the id has to sit
  // in the inner nest, which is closed first.
  const size_t linkInfo = request.beginNested(IFLA_LINKINFO);
  request.add(IFLA_INFO_KIND, kind.data(), kind.size());
  const size_t infoData = request.beginNested(IFLA_INFO_DATA);
  request.addNumber(IFLA_VLAN_ID, vlanId);
  request.endNested(infoData);
  request.endNested(linkInfo);
  return request;
}

}  // namespace

int setVlanDeviceNameType(int fd) {
  vlan_ioctl_args record{};
  record.u.name_type = VLAN_NAME_TYPE_PLUS_VID_NO_PAD;
  return Lanx::vlanIoctl(fd, SET_VLAN_NAME_TYPE_CMD, "", record);
}

VlanCreateStatus createVlanDevice(const Vek::String8& basename, const Vek::String8& deviceName,
                                  uint16_t vlanId, int fd, const Lanx::NamespaceName& dstNs) {
  FAST_TRACE(8, "VlanIntfCommon::createVlanDevice(basename=", basename, " deviceName=", deviceName,
             " vlanId=", vlanId, " fd=", fd, ")");
  if (!Lanx::fitsDeviceName(deviceName) || !Lanx::fitsDeviceName(basename)) {
    FAST_TRACE(0, "Cannot add device ", deviceName, " to interface ", basename, ": name too long");
    return VlanNameTooLong;
  }

  // Not by ioctl: for a name that it does not know, the kernel would first run modprobe.
  const std::optional<Netlink::Link> base = Netlink::queryLink(fd, basename);
  if (!base) {
    TRACE_FAILURE("if_nametoindex() error adding Vlan ", vlanId, " to interface ", basename);
    return errno == ENODEV ? VlanBaseDeviceMissing : VlanCreateFailed;
  }

  Netlink::LinkRequest request = creationRequest(base->ifindex, deviceName, vlanId);
  Vek::FileDescriptor netns;
  // Without IFLA_NET_NS_FD the device is made in the namespace of the netlink socket, so the
  // default namespace needs no attribute.
  if (dstNs != Lanx::DEFAULT_NS) {
    netns = Lanx::getnsByName(dstNs);
    if (!netns) {
      FAST_TRACE(0, "Cannot getns ", dstNs, " to interface ", vlanId, ": ", basename);
      return VlanNamespaceMissing;
    }
    // The request carries just the number of this descriptor, so `netns` has to stay open until
    // netlinkReq has returned.
    const int descriptor = netns.get();
    const int rc = addAttr(&request.header, sizeof request, IFLA_NET_NS_FD, &descriptor, sizeof descriptor);
    VEK_ASSERT(rc == 0);
  }

  const int result = netlinkReq(fd, &request.header);
  if (netns) VEK_ASSERT_TEXT(::close(netns.release()) == 0, "close( netns ) == 0");
  if (result == 0) return VlanCreated;
  // Not traced, since a clash is no failure yet: createOrAdopt may find that the device is the
  // wanted one.
  if (errno == EEXIST) return VlanAlreadyExists;
  TRACE_FAILURE("Error adding Vlan ", vlanId, " to interface ", basename);
  return VlanCreateFailed;
}

std::optional<VlanDevice> findVlanDevice(const Vek::String8& name, int fd) {
  // Two queries, the id first and then the base. If one fails there is no result, and errno tells
  // why.
  const std::optional<uint16_t> vlanId = Lanx::deviceVlanId(fd, name);
  vlan_ioctl_args base{};
  if (!vlanId || Lanx::vlanIoctl(fd, GET_VLAN_REALDEV_NAME_CMD, name, base) < 0) return std::nullopt;
  return VlanDevice{.vlanId = *vlanId, .baseName = base.u.device2};
}

int destroyVlanDevice(const Vek::String8& name, int fd) {
  FAST_TRACE(8, "VlanIntfCommon::destroyVlanDevice(name=", name, " fd=", fd, ")");
  vlan_ioctl_args record{};
  // The kernel refuses this command for a device that is not a VLAN device, so a physical
  // interface of that name cannot be deleted by mistake.
  const int result = Lanx::vlanIoctl(fd, DEL_VLAN_CMD, name, record);
  if (result < 0) TRACE_FAILURE("Error removing Vlan device ", name);
  return result;
}

int setVlanDeviceEgressMap(const Vek::String8& name, unsigned skbPriority, unsigned vlanQos, int fd) {
  FAST_TRACE(8, "VlanIntfCommon::setVlanDeviceEgressMap(name=", name, " skb_pri=", skbPriority,
             " vlan_qos=", vlanQos, " fd=", fd, ")");
  vlan_ioctl_args record{};
  record.u.skb_priority = skbPriority;
  // The tag has three bits for the priority, so useful values are 0 to 7 and the narrowing loses
  // nothing of them.
  record.vlan_qos = static_cast<short>(vlanQos);
  const int result = Lanx::vlanIoctl(fd, SET_VLAN_EGRESS_PRIORITY_CMD, name, record);
  if (result < 0) TRACE_FAILURE("Error setting vlan device egress map for ", name);
  return result;
}

int setKernelDeviceMacAddress(const Vek::String8& name, const Lanx::EthAddr& addr, int fd) {
  VEK_ASSERT(addr != Lanx::EthAddr::ethAddrZero());
  const Lanx::EthAddr::Bytes& bytes = addr.bytes();

  ifreq record{};
  // A failed read is traced but does not end the call: the address is then written without a
  // comparison.
  if (Lanx::deviceIoctl(fd, SIOCGIFHWADDR, name, record) < 0) {
    TRACE_FAILURE("Error getting address ", addr, " on interface ", name, " fd ", fd);
  } else if (std::memcmp(record.ifr_hwaddr.sa_data, bytes.data(), bytes.size()) == 0) {
    FAST_TRACE(8, "Mac address for ", name, " already set correctly");
    return 0;
  }

  record = {};
  // The kernel rejects an address whose family differs from the device's hardware type, which is
  // Ethernet for these devices.
  record.ifr_hwaddr.sa_family = ARPHRD_ETHER;
  std::memcpy(record.ifr_hwaddr.sa_data, bytes.data(), bytes.size());
  const int result = Lanx::deviceIoctl(fd, SIOCSIFHWADDR, name, record);
  if (result < 0) TRACE_FAILURE("Error setting address ", addr, " on interface ", name, " fd ", fd);
  return result;
}

int setInterfaceUpOrDownInternal(const Vek::String8& name, bool up, int fd, int* err) {
  FAST_TRACE(8, "VlanIntfCommon::setInterfaceUpOrDownInternal(name=", name, " up=", up, " fd=", fd, ")");
  *err = 0;
  ifreq record{};
  // The flags are read first because SIOCSIFFLAGS takes the whole set, not a single bit. On
  // failure errno is saved in `*err` ahead of the trace; setInterfaceUpOrDown decides by it
  // whether the process can go on.
  if (Lanx::deviceIoctl(fd, SIOCGIFFLAGS, name, record) < 0) {
    *err = errno;
    TRACE_FAILURE("Error getting flags for kernel interface ", name);
    return -1;
  }
  if (((record.ifr_flags & IFF_UP) != 0) == up) {
    FAST_TRACE(8, "Interface ", name, " is already ", up ? "up" : "down");
    return 0;
  }

  // Reached only if IFF_UP differs from `up`, so flipping it gives the wanted state and keeps the
  // other flags. With flags 0x1043 and `up` false, 0x1042 is written.
  record.ifr_flags ^= IFF_UP;
  if (Lanx::deviceIoctl(fd, SIOCSIFFLAGS, name, record) < 0) {
    *err = errno;
    TRACE_FAILURE("Error setting kernel interface ", name, up ? " up" : " down");
    return -1;
  }
  return 0;
}

}  // namespace Orvo
