#pragma once

// What the bytes from a netlink socket say. Nothing here does I/O or trusts a length.

#include <linux/netlink.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Netlink {

using Bytes = std::span<const std::byte>;

// How a request ended, or why a datagram could not be had or read.
struct Outcome {
  enum class Kind : uint8_t {
    success,
    refused,  // The kernel's own answer.
    sendFailed,
    receiveFailed,
    endOfFile,
    badSenderLength,
    truncated,
    malformed,
    shortError,
    remnant,
  };

  explicit operator bool() const { return kind == Kind::success; }
  // For errno. It is EPROTO where neither the kernel nor a system call gave one.
  int error() const;
  void appendTo(std::string& out) const;

  Kind kind = Kind::success;
  int64_t detail = 0;  // An error number or a length.
};

struct Datagram {
  Bytes bytes;
  bool truncated = false;
};

struct Message {
  nlmsghdr header;
  Bytes payload;
};

using MessageHandler = std::function<void(const Message&)>;

// Hands each message to `handler`, up to the first flaw.
Outcome readMessages(const Datagram& datagram, const MessageHandler& handler);

// Reads a datagram for the answer to request `sequence`: its acknowledgement, its refusal or the end of its
// dump. None if that is yet to come. `handler` gets the request's other messages, and the end of a dump.
std::optional<Outcome> readAnswer(const Datagram& datagram, uint32_t sequence, const MessageHandler& handler);

// A network device as the kernel describes it.
struct Link {
  int32_t ifindex = 0;
  uint32_t flags = 0;
  uint32_t mtu = 0;
  std::string name;
  std::string kind;
  uint16_t vlanId = 0;
  std::optional<int32_t> parentNamespaceId{};  // None if the parent lives in the same namespace.
};

// None unless the message is a sound RTM_NEWLINK or RTM_DELLINK about a device itself.
std::optional<Link> readLink(const Message& message);

// None unless the message is an RTM_NEWNSID about a namespace that has an id.
std::optional<int32_t> readNamespaceId(const Message& message);

}  // namespace Netlink
