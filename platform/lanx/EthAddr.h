#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Lanx {

// An Ethernet address, written "02:00:00:00:00:01". The default is all zero.
class EthAddr {
 public:
  using Bytes = std::array<uint8_t, 6>;  // In the order of the wire.

  constexpr EthAddr() = default;
  constexpr explicit EthAddr(const Bytes& bytes) : bytes_(bytes) {}
  // Takes either case. Throws Vek::RangeException.
  explicit EthAddr(std::string_view text);

  static constexpr EthAddr ethAddrZero() { return {}; }

  constexpr const Bytes& bytes() const { return bytes_; }
  constexpr bool isZero() const { return number() == 0; }
  // True of the broadcast address too.
  constexpr bool isMulticast() const { return (bytes_[0] & 1) != 0; }
  // The 48 bits as one number, the first byte highest.
  constexpr uint64_t number() const {
    const uint32_t high = uint32_t{bytes_[0]} << 8 | bytes_[1];
    const uint32_t low =
        uint32_t{bytes_[2]} << 24 | uint32_t{bytes_[3]} << 16 | uint32_t{bytes_[4]} << 8 | bytes_[5];
    return uint64_t{high} << 32 | low;
  }

  void appendTo(std::string& out) const;
  std::string stringValue() const;

  constexpr bool operator==(const EthAddr& other) const { return number() == other.number(); }
  constexpr std::strong_ordering operator<=>(const EthAddr& other) const {
    return number() <=> other.number();
  }

 private:
  Bytes bytes_{};
};

}  // namespace Lanx

template <>
struct std::hash<Lanx::EthAddr> {
  size_t operator()(const Lanx::EthAddr& addr) const noexcept { return std::hash<uint64_t>()(addr.number()); }
};
