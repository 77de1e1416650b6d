#pragma once

// The value types of the bridging model.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "lanx/IntfId.h"
#include "vek/Value.h"

namespace Bridging {

struct VlanIdRange {
  static constexpr uint16_t low = 1, high = 4094;
  static constexpr const char* error = "VlanId::value < 1 or > 4094 not allowed";
};
struct VlanIdOrNoneRange {
  static constexpr uint16_t low = 0, high = 4094;
  static constexpr const char* error = "VlanIdOrNone::value > 4094 not allowed";
};
struct VlanIdOrAnyRange {
  static constexpr uint16_t low = 1, high = 4095;
  static constexpr const char* error = "VlanIdOrAny::value < 1 or > 4095 not allowed";
};

using VlanId = Vek::Bounded<VlanIdRange>;
using VlanIdOrNone = Vek::Bounded<VlanIdOrNoneRange>;
using VlanIdOrAny = Vek::Bounded<VlanIdOrAnyRange>;
using Fid = uint16_t;
using VlanTpidOrNone = uint16_t;
using Vek::valueToStrep;

inline constexpr VlanId defaultVlan(1);
inline constexpr VlanId lastVlan(VlanIdRange::high);
inline constexpr VlanIdOrNone noVlan(0);
inline constexpr VlanIdOrAny anyVlan(VlanIdOrAnyRange::high);

VEK_ENUM(SwitchportMode, access = 0, trunk = 1, dot1qTunnel = 2, tap = 3, tool = 4, routed = 5);
VEK_ENUM(VlanAdminState, active = 0, suspended = 1);
VEK_ENUM(VlanType, normal = 0, isolated = 1, community = 2);
VEK_ENUM(Direction, both = 0, receive = 1, transmit = 2);
VEK_ENUM(InternalVlanAllocationPolicy, ascending = 0, descending = 1);
VEK_ENUM(SwitchForwardingMode, none = 0, storeAndForward = 1, cutThrough = 2);
VEK_ENUM(EntryType, learned = 0, static_ = 1);

namespace Input {
// A source cannot ask for "routed": it disables the switchport instead.
VEK_ENUM(SwitchportMode, access = 0, trunk = 1, dot1qTunnel = 2, tap = 3, tool = 4);
}  // namespace Input

struct SwitchportModeAndNativeVlan {
  SwitchportMode mode = SwitchportMode::access;
  VlanIdOrNone nativeVlan{};
  VEK_FIELDS(SwitchportModeAndNativeVlan, mode, nativeVlan);
};

struct VlanTypeAndPrimaryVlan {
  VlanType vlanType = VlanType::normal;
  VlanIdOrNone primaryVlan{};
  VEK_FIELDS(VlanTypeAndPrimaryVlan, vlanType, primaryVlan);
};

// Both ends belong to the range.
struct InternalVlanRange {
  VlanId low{1006};
  VlanId high = lastVlan;
  VEK_FIELDS(InternalVlanRange, low, high);
};

// How one port is a member of one VLAN.
struct VlanPortConfig {
  bool tagged = false;
  bool untaggedNonNative = false;
  Direction direction = Direction::both;
  VEK_FIELDS(VlanPortConfig, tagged, untaggedNonNative, direction);
};

// Its text is "outer:inner".
struct VlanXlateKey {
  constexpr VlanXlateKey() = default;
  constexpr explicit VlanXlateKey(VlanIdOrNone outer, VlanIdOrNone inner = noVlan)
      : vlanId(outer), innerVlanId(inner) {}
  explicit VlanXlateKey(std::string_view text);

  void appendTo(std::string& out) const;
  bool operator==(const VlanXlateKey&) const = default;
  std::strong_ordering operator<=>(const VlanXlateKey&) const = default;

  VlanIdOrNone vlanId;
  VlanIdOrNone innerVlanId;
};

struct VlanXlateMapping {
  VlanIdOrNone vlanId{};
  VlanIdOrNone innerVlanId{};
  bool tunnel = false;
  VEK_FIELDS(VlanXlateMapping, vlanId, innerVlanId, tunnel);
};

// A static MAC entry; its address is its key.
struct ConfiguredHost {
  Lanx::IntfId intf;
  VEK_FIELDS(ConfiguredHost, intf);
};

struct LearnedHost {
  Lanx::IntfId intf;
  EntryType entryType = EntryType::learned;
  VEK_FIELDS(LearnedHost, intf, entryType);
};

}  // namespace Bridging
