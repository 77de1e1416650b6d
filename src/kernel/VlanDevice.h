#pragma once

// Operations on one kernel device. Each traces its failure and leaves what follows to its caller. None causes
// a link event for a device that is as wanted already.
//
// Except for createVlanDevice, `fd` is an ioctl socket of the namespace that the device lives in, and the
// result is 0, or -1 with errno set. A name that is too long for the kernel (Lanx::fitsDeviceName) is never
// cut: it fails with ENAMETOOLONG.

#include <cstdint>
#include <optional>

#include "lanx/EthAddr.h"
#include "lanx/NamespaceName.h"
#include "vek/Types.h"

namespace Orvo {

enum VlanCreateStatus {
  VlanCreated = 0,
  // The name is taken, or the VLAN id on that base device is: findVlanDevice tells which.
  VlanAlreadyExists = 1,
  VlanBaseDeviceMissing = 2,
  VlanNamespaceMissing = 3,
  VlanCreateFailed = 4,
  // No device is wanted; createVlanDevice never says so.
  VlanNotNeeded = 5,
  // Of the device or of its base. No retry can help.
  VlanNameTooLong = 6,
};

struct VlanDevice {
  uint16_t vlanId = 0;
  Vek::String8 baseName;  // Also when the base lives in another namespace.
};

// Has the kernel name VLAN devices as the agent does: "vlan10".
int setVlanDeviceNameType(int fd);

// `basename` is a device of the agent's own namespace, and `fd` the rtnetlink socket.
VlanCreateStatus createVlanDevice(const Vek::String8& basename, const Vek::String8& deviceName,
                                  uint16_t vlanId, int fd, const Lanx::NamespaceName& dstNs);

// None, with errno set and without a trace, if there is no device of that name (ENODEV) or it is of another
// kind (EINVAL).
std::optional<VlanDevice> findVlanDevice(const Vek::String8& name, int fd);

int destroyVlanDevice(const Vek::String8& name, int fd);

// Frames of kernel priority `skbPriority` leave the device with `vlanQos` in their tag.
int setVlanDeviceEgressMap(const Vek::String8& name, unsigned skbPriority, unsigned vlanQos, int fd);

// `addr` must not be zero.
int setKernelDeviceMacAddress(const Vek::String8& name, const Lanx::EthAddr& addr, int fd);

// `*err` gets the failing call's errno, or 0.
int setInterfaceUpOrDownInternal(const Vek::String8& name, bool up, int fd, int* err);

}  // namespace Orvo
