/*
 * Turns interface ids into kernel device names and issues ioctls by name; both ioctl wrappers go
 * through namedIoctl, which puts the name into whichever record the request takes.
 */
#include "lanx/Devices.h"

#include <linux/if_vlan.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <cctype>
#include <cerrno>

namespace Lanx {
namespace {

int namedIoctl(int socket, unsigned long command, std::string_view name, char* nameField, void* record) {
  if (!fitsDeviceName(name)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // At most 15 bytes pass the check, so the terminator still fits a field of IFNAMSIZ.
  nameField[name.copy(nameField, name.size())] = '\0';
  return ::ioctl(socket, command, record);
}

}  // namespace

std::string deviceName(IntfId intfId) {
  std::string name = VlanIntfId::isVlanIntfId(intfId) ? intfId.stringValue() : intfId.shortName();
  // A slash cannot stand in a device name: "Et3/1.100" becomes "et3_1.100".
  for (char& c : name) c = c == '/' ? '_' : static_cast<char>(std::tolower(c));
  return name;
}

int deviceIoctl(int socket, unsigned long command, std::string_view name, ifreq& record) {
  return namedIoctl(socket, command, name, record.ifr_name, &record);
}

int vlanIoctl(int socket, int command, std::string_view name, vlan_ioctl_args& record) {
  // The VLAN operation travels in the record; the request is SIOCSIFVLAN throughout.
  record.cmd = command;
  return namedIoctl(socket, SIOCSIFVLAN, name, record.device1, &record);
}

std::optional<uint16_t> deviceVlanId(int socket, std::string_view name) {
  vlan_ioctl_args record{};
  if (vlanIoctl(socket, GET_VLAN_VID_CMD, name, record) < 0) return std::nullopt;
  return static_cast<uint16_t>(record.u.VID);
}

}  // namespace Lanx
