#pragma once

#include <net/if.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lanx/IntfId.h"

struct vlan_ioctl_args;

namespace Lanx {

// The one rule by which an interface's kernel device is named: "vlan10" for Vlan10, "et3_1.100" for
// Ethernet3/1.100. It needs no status, so it holds on a standby supervisor too.
std::string deviceName(IntfId intfId);

// The kernel cuts a longer name, which could then be another device's.
constexpr bool fitsDeviceName(std::string_view name) { return name.size() < IFNAMSIZ; }

// Put the name into the record and issue an ioctl on that device in the socket's namespace. They return the
// ioctl's result; a name that does not fit fails with ENAMETOOLONG.
int deviceIoctl(int socket, unsigned long command, std::string_view name, ifreq& record);
int vlanIoctl(int socket, int command, std::string_view name, vlan_ioctl_args& record);

// None, with errno set, unless the socket's namespace has a VLAN device of that name; ENODEV if it has no
// such device at all.
std::optional<uint16_t> deviceVlanId(int socket, std::string_view name);

}  // namespace Lanx
