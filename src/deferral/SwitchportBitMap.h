#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace Orvo {

// A set of the nine switchport attributes whose changes are deferred.
class SwitchportBitMap {
 public:
  enum Bits : uint32_t {
    vekEmpty = 0,
    switchportEnabled_ = 0x1,
    switchportMode_ = 0x2,
    switchportAccessVlan_ = 0x4,
    switchportTrunkNativeVlan_ = 0x8,
    switchportTrunkAllowedVlans_ = 0x10,
    switchportAsymVlans_ = 0x20,
    switchportTapAllowedVlans_ = 0x40,
    switchportToolAllowedVlans_ = 0x80,
    switchportTapNativeVlan_ = 0x100,
    vekUniversal = 0x1ff,
  };

  SwitchportBitMap() = default;
  // Both throw Vek::RangeException. The text is that of appendTo(), with its fields in any order.
  explicit SwitchportBitMap(uint32_t value);
  explicit SwitchportBitMap(std::string_view text);

  uint32_t value() const { return value_; }
  uint32_t hash() const { return value_; }
  bool bit(Bits bit) const { return (value_ & bit) != 0; }
  void bitIs(Bits bit, bool isSet) { value_ = isSet ? value_ | bit : value_ & ~bit; }

  void appendTo(std::string& out) const;

  bool operator!() const { return value_ == vekEmpty; }
  auto operator<=>(const SwitchportBitMap&) const = default;

 private:
  void readField(std::string_view& text);

  uint32_t value_ = vekEmpty;
};

std::string valueToStrep(const SwitchportBitMap& bitMap);
std::ostream& operator<<(std::ostream& out, const SwitchportBitMap& bitMap);

}  // namespace Orvo
