#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Lanx {

enum class IntfKind : uint8_t {
  none,
  cpu,
  ethernet,
  internal,
  loopback,
  management,
  portChannel,
  recirc,
  unconnected,
  vlan,
  vxlan,
};

// An interface's id is the rank of its name among all possible names in their natural order: by kind,
// then by position ("3", "3/1", "3/1/2"), each position followed by its subinterfaces.
namespace IntfNumbering {

inline constexpr uint32_t maxNumber = 65535;
inline constexpr uint32_t maxSlot = 255;  // The highest first number that "/port" can follow.
inline constexpr uint32_t maxPort = 128;
inline constexpr uint32_t maxLane = 8;
inline constexpr uint32_t maxSubIntf = 9999;

inline constexpr uint32_t positionsPerPort = 1 + maxLane;
inline constexpr uint32_t positionsPerSlot = 1 + maxPort * positionsPerPort;
inline constexpr uint32_t slotPositions = (maxSlot + 1) * positionsPerSlot;
inline constexpr uint32_t idsPerParent = 1 + (maxSubIntf + 1);  // The parent, then ".0" and up.

struct Form {
  std::string_view prefix;
  std::string_view shortPrefix;
  bool numbered = true;
  bool modular = false;
  bool hasSubIntfs = false;

  constexpr uint32_t idCount() const {
    if (!numbered) return 1;
    const uint32_t positions = modular ? slotPositions + (maxNumber - maxSlot) : maxNumber + 1;
    return hasSubIntfs ? positions * idsPerParent : positions;
  }
};

// In the order of IntfKind.
inline constexpr std::array forms = {
    Form{.prefix = "", .shortPrefix = "", .numbered = false},
    Form{.prefix = "Cpu", .shortPrefix = "Cpu", .numbered = false},
    Form{.prefix = "Ethernet", .shortPrefix = "Et", .modular = true, .hasSubIntfs = true},
    Form{.prefix = "Internal", .shortPrefix = "In", .modular = true},
    Form{.prefix = "Loopback", .shortPrefix = "Lo"},
    Form{.prefix = "Management", .shortPrefix = "Ma", .modular = true},
    Form{.prefix = "Port-Channel", .shortPrefix = "Po", .hasSubIntfs = true},
    Form{.prefix = "Recirc", .shortPrefix = "Re"},
    Form{.prefix = "Unconnected", .shortPrefix = "Un", .modular = true},
    Form{.prefix = "Vlan", .shortPrefix = "Vl"},
    Form{.prefix = "Vxlan", .shortPrefix = "Vx"},
};

// Where each kind's ids start, and last where they all end.
inline constexpr auto firstIds = [] {
  std::array<uint32_t, forms.size() + 1> first{};
  for (size_t kind = 0; kind < forms.size(); ++kind) first[kind + 1] = first[kind] + forms[kind].idCount();
  return first;
}();

constexpr uint32_t firstId(IntfKind kind) { return firstIds[static_cast<size_t>(kind)]; }
constexpr uint32_t endId(IntfKind kind) { return firstIds[static_cast<size_t>(kind) + 1]; }

}  // namespace IntfNumbering

// The name of an interface in 32 bits. The default is the empty id, whose name is "".
class IntfId {
 public:
  constexpr IntfId() = default;
  // Takes full names only, spelt as stringValue() spells them. Throws Vek::RangeException.
  explicit IntfId(std::string_view name);

  static constexpr IntfId cpu();

  constexpr bool empty() const { return id_ == 0; }
  constexpr explicit operator bool() const { return !empty(); }
  constexpr bool is(IntfKind kind) const {
    return id_ >= IntfNumbering::firstId(kind) && id_ < IntfNumbering::endId(kind);
  }

  void appendTo(std::string& out) const;
  std::string stringValue() const;
  // "Et3/1.100" for "Ethernet3/1.100".
  std::string shortName() const;

  constexpr auto operator<=>(const IntfId&) const = default;

 private:
  friend constexpr uint32_t intfToU32(IntfId intfId);
  friend constexpr IntfId u32ToIntfId(uint32_t number);

  uint32_t id_ = 0;
};

constexpr uint32_t intfToU32(IntfId intfId) { return intfId.id_; }

constexpr IntfId u32ToIntfId(uint32_t number) {
  IntfId intfId;
  if (number < IntfNumbering::firstIds.back()) intfId.id_ = number;
  return intfId;
}

constexpr IntfId IntfId::cpu() { return u32ToIntfId(IntfNumbering::firstId(IntfKind::cpu)); }

namespace SubIntfId {

// How far a subinterface's id lies after its parent's; 0 for any other interface.
constexpr uint32_t offsetFromParent(IntfId intfId) {
  for (const IntfKind kind : {IntfKind::ethernet, IntfKind::portChannel}) {
    if (intfId.is(kind)) {
      return (intfToU32(intfId) - IntfNumbering::firstId(kind)) % IntfNumbering::idsPerParent;
    }
  }
  return 0;
}

constexpr bool isSubIntfId(IntfId intfId) { return offsetFromParent(intfId) != 0; }
// Of a subinterface: the interface before the point, and the number after it (0 to 9999).
constexpr IntfId parentIntfIdFromSubIntf(IntfId intfId) {
  return u32ToIntfId(intfToU32(intfId) - offsetFromParent(intfId));
}
constexpr uint32_t subIntf(IntfId intfId) { return isSubIntfId(intfId) ? offsetFromParent(intfId) - 1 : 0; }

}  // namespace SubIntfId

namespace EthIntfId {
using SubIntfId::parentIntfIdFromSubIntf;
using SubIntfId::subIntf;
// True of the subinterfaces too.
constexpr bool isEthIntfId(IntfId intfId) { return intfId.is(IntfKind::ethernet); }
constexpr bool isUnconnected(IntfId intfId) { return intfId.is(IntfKind::unconnected); }
}  // namespace EthIntfId

namespace PortChannelIntfId {
using SubIntfId::parentIntfIdFromSubIntf;
using SubIntfId::subIntf;
// True of the subinterfaces too.
constexpr bool isPortChannelIntfId(IntfId intfId) { return intfId.is(IntfKind::portChannel); }
constexpr bool isRecirc(IntfId intfId) { return intfId.is(IntfKind::recirc); }
}  // namespace PortChannelIntfId

namespace VlanIntfId {
constexpr bool isVlanIntfId(IntfId intfId) { return intfId.is(IntfKind::vlan); }
constexpr IntfId intfId(uint16_t vlanId) {
  return u32ToIntfId(IntfNumbering::firstId(IntfKind::vlan) + vlanId);
}
// The number in the name, which need not be a valid VLAN id ("Vlan4095"); 0 for any other kind.
constexpr uint16_t vlanId(IntfId intfId) {
  if (!isVlanIntfId(intfId)) return 0;
  return static_cast<uint16_t>(intfToU32(intfId) - IntfNumbering::firstId(IntfKind::vlan));
}
}  // namespace VlanIntfId

namespace InternalIntfId {
constexpr bool isInternalIntfId(IntfId intfId) { return intfId.is(IntfKind::internal); }
}  // namespace InternalIntfId

namespace LoopbackIntfId {
constexpr bool isLoopbackIntfId(IntfId intfId) { return intfId.is(IntfKind::loopback); }
}  // namespace LoopbackIntfId

namespace MgmtIntfId {
constexpr bool isMgmtIntfId(IntfId intfId) { return intfId.is(IntfKind::management); }
}  // namespace MgmtIntfId

namespace VxlanTunnelIntfId {
constexpr bool isVxlanTunnelIntfId(IntfId intfId) { return intfId.is(IntfKind::vxlan); }
}  // namespace VxlanTunnelIntfId

}  // namespace Lanx

template <>
struct std::hash<Lanx::IntfId> {
  size_t operator()(Lanx::IntfId intfId) const noexcept { return intfToU32(intfId); }
};
