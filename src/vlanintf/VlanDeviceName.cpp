/*
 * Tells whether an interface id has a valid VLAN id, and finds the interface that a kernel device
 * name stands for.
 */
#include "vlanintf/VlanDeviceName.h"

#include <charconv>

#include "model/BridgingTypes.h"

namespace Orvo {
namespace {

constexpr std::string_view prefix = "vlan";

}  // namespace

bool hasVlanId(Lanx::IntfId intfId) { return Bridging::VlanId::isValid(Lanx::VlanIntfId::vlanId(intfId)); }

std::optional<Lanx::IntfId> intfIdFromVlanDeviceName(const Vek::String8& name) {
  if (!name.starts_with(prefix)) return std::nullopt;
  uint16_t number = 0;
  const std::errc error = std::from_chars(name.data() + prefix.size(), name.data() + name.size(), number).ec;
  // "vlan" alone gives nothing, "vlan70000" overflows 16 bits and gives the empty id, and
  // "vlan12x" is read as 12.
  if (error == std::errc::invalid_argument) return std::nullopt;
  return error == std::errc() ? Lanx::VlanIntfId::intfId(number) : Lanx::IntfId();
}

}  // namespace Orvo
