#pragma once

#include <linux/rtnetlink.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Netlink {

// Appends an attribute to a message that stands in a buffer of `capacity` bytes. False, with the message
// unchanged, if it does not fit.
bool appendAttribute(nlmsghdr& message, size_t capacity, uint16_t type, const void* data, size_t size);

// A request about a network device, with room for its attributes. They are few and short, so one that does
// not fit is a fault of the program.
struct LinkRequest {
  LinkRequest(uint16_t type, uint16_t flags);

  void add(uint16_t type, const void* data, size_t size);
  template <class Number>
  void addNumber(uint16_t type, Number value) {
    add(type, &value, sizeof value);
  }
  // The name must fit a device's.
  void addName(std::string_view name);

  // What is added between these two stands inside the attribute.
  size_t beginNested(uint16_t type);
  void endNested(size_t start);

  nlmsghdr header{};
  ifinfomsg link{};
  std::array<std::byte, 4096> attributes{};
};

}  // namespace Netlink
