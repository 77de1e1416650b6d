#include "services/SyncMtu.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "lanx/Devices.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Interface");

namespace Interface {
namespace {

// The device's MTU afterwards; none if there is no device. Unless that is `mtu`, errno says why.
std::optional<uint32_t> setDeviceMtu(int socket, const Vek::String8& name, uint32_t mtu) {
  if (socket <= 0) {
    errno = EBADF;
    return std::nullopt;
  }
  // Before it answers the other ioctls that a device is missing, the kernel runs modprobe.
  if (!Lanx::deviceVlanId(socket, name) && errno == ENODEV) return std::nullopt;

  ifreq record{};
  if (Lanx::deviceIoctl(socket, SIOCGIFMTU, name, record) < 0) return std::nullopt;
  const auto current = static_cast<uint32_t>(record.ifr_mtu);
  if (current == mtu) return mtu;
  record.ifr_mtu = static_cast<int>(mtu);
  return Lanx::deviceIoctl(socket, SIOCSIFMTU, name, record) < 0 ? current : mtu;
}

}  // namespace

bool syncMtu(const Vek::Ptr<IntfStatus>& status, const Vek::PtrConst<IntfStatusLocal>& statusLocal,
             const Vek::PtrConst<IntfConfig>& config, bool active, bool setDevice, int socket,
             uint32_t baseMtu) {
  uint32_t mtu = config->mtu();
  if (status && status->maxMtu() != 0) mtu = std::min(mtu, status->maxMtu());
  // The kernel refuses a VLAN device more than its base device's MTU, but takes as much.
  if (baseMtu != 0) mtu = std::min(mtu, baseMtu);

  const Vek::String8 name = Lanx::deviceName(config->intfId());
  const std::optional<uint32_t> deviceMtu = setDevice ? setDeviceMtu(socket, name, mtu) : mtu;
  if (deviceMtu != mtu) {
    TRACE(1, "Cannot give ", name, " in namespace ",
          statusLocal ? statusLocal->netNsName() : Lanx::DEFAULT_NS, " the MTU ", mtu, ": ",
          Vek::ErrorText{errno});
  }
  if (active && status) status->mtuIs(deviceMtu.value_or(mtu));
  return deviceMtu == mtu;
}

}  // namespace Interface
