#include "subintf/KernelDeviceName.h"

#include <algorithm>

#include "lanx/Devices.h"
#include "vek/Errors.h"

namespace Orvo {

Vek::String8 kernelDeviceName(Lanx::IntfId intfId) { return Lanx::deviceName(intfId); }

Lanx::IntfId getIntfIdFromKernelDeviceName(Vek::String8 deviceName) {
  constexpr size_t prefixLength = 2;
  const bool isEthernet = deviceName.starts_with("et");
  if (!isEthernet && !deviceName.starts_with("po")) return {};
  if (deviceName[prefixLength] < '1' || deviceName[prefixLength] > '9') return {};
  std::ranges::replace(deviceName, '_', '/');
  try {
    return Lanx::IntfId(deviceName.replace(0, prefixLength, isEthernet ? "Ethernet" : "Port-Channel"));
  } catch (const Vek::RangeException&) {
    return {};
  }
}

bool isSubIntf(const Vek::String8& deviceName) { return deviceName.find('.') != Vek::String8::npos; }

}  // namespace Orvo
