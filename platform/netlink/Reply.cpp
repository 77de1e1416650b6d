#include "netlink/Reply.h"

#include <linux/net_namespace.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "lanx/Devices.h"

namespace Netlink {
namespace {

using Kind = Outcome::Kind;

// All zero if the bytes are too few.
template <class T>
T read(Bytes bytes) {
  T value{};
  if (bytes.size() >= sizeof value) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

std::string_view readText(Bytes bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.substr(0, text.find('\0'));
}

// What follows a record and its padding, which the last one may lack.
Bytes after(Bytes bytes, size_t length) {
  return bytes.subspan(std::min<size_t>(NLMSG_ALIGN(length), bytes.size()));
}

// Empty if there is no such attribute before the first flaw.
Bytes findAttribute(Bytes attributes, uint16_t type) {
  while (true) {
    const auto attribute = read<rtattr>(attributes);
    if (attribute.rta_len < sizeof attribute || attribute.rta_len > attributes.size()) return {};
    if ((attribute.rta_type & NLA_TYPE_MASK) == type) {
      return attributes.first(attribute.rta_len).subspan(sizeof attribute);
    }
    attributes = after(attributes, attribute.rta_len);
  }
}

std::optional<int32_t> readId(Bytes bytes) {
  if (bytes.size() < sizeof(int32_t) || read<int32_t>(bytes) < 0) return std::nullopt;
  return read<int32_t>(bytes);
}

// Both an NLMSG_ERROR and an NLMSG_DONE start with 0 or a negated error number.
Outcome readVerdict(const Message& message) {
  if (message.header.nlmsg_type == NLMSG_ERROR && message.payload.size() < sizeof(nlmsgerr)) {
    return {Kind::shortError};
  }
  const int64_t code = read<int32_t>(message.payload);
  return code == 0 ? Outcome{} : Outcome{Kind::refused, -code};
}

}  // namespace

int Outcome::error() const {
  if (kind == Kind::success) return 0;
  const bool hasNumber = kind == Kind::refused || kind == Kind::sendFailed || kind == Kind::receiveFailed;
  return hasNumber ? static_cast<int>(detail) : EPROTO;
}

void Outcome::appendTo(std::string& out) const {
  const std::string number = std::to_string(detail);
  out += [&]() -> std::string {
    switch (kind) {
      case Kind::success:
        break;
      case Kind::refused:
        return std::string("RTNETLINK answer: ") + std::strerror(error());
      case Kind::sendFailed:
        return "rtnetlink sendmsg error: -1";
      case Kind::receiveFailed:
        return "rtnetlink recvmsg error: " + number + std::strerror(error());
      case Kind::endOfFile:
        return "EOF on rtnetlink";
      case Kind::badSenderLength:
        return "sender address length == " + number;
      case Kind::truncated:
        return "Truncated message";
      case Kind::malformed:
        return "Malformed message: len=" + number;
      case Kind::shortError:
        return "NLMSG_ERROR truncated";
      case Kind::remnant:
        return "Remnant of size " + number;
    }
    return "Success";
  }();
}

Outcome readMessages(const Datagram& datagram, const MessageHandler& handler) {
  Bytes rest = datagram.bytes;
  while (rest.size() >= sizeof(nlmsghdr)) {
    const auto header = read<nlmsghdr>(rest);
    if (header.nlmsg_len < sizeof header || header.nlmsg_len > rest.size()) {
      return {datagram.truncated ? Kind::truncated : Kind::malformed, header.nlmsg_len};
    }
    handler({header, rest.first(header.nlmsg_len).subspan(sizeof header)});
    rest = after(rest, header.nlmsg_len);
  }
  if (rest.empty() || datagram.truncated) return {};
  return {Kind::remnant, static_cast<int64_t>(rest.size())};
}

std::optional<Outcome> readAnswer(const Datagram& datagram, uint32_t sequence,
                                  const MessageHandler& handler) {
  std::optional<Outcome> answer;
  const auto take = [&](const Message& message) {
    if (answer || message.header.nlmsg_seq != sequence) return;
    const uint16_t type = message.header.nlmsg_type;
    const bool endsDump = type == NLMSG_DONE && (message.header.nlmsg_flags & NLM_F_MULTI);
    if (type != NLMSG_ERROR) handler(message);
    if (type == NLMSG_ERROR || endsDump) answer = readVerdict(message);
  };
  const Outcome walk = readMessages(datagram, std::cref(take));
  return answer || walk ? answer : walk;
}

std::optional<Link> readLink(const Message& message) {
  if (message.header.nlmsg_type != RTM_NEWLINK && message.header.nlmsg_type != RTM_DELLINK) return {};
  const auto info = read<ifinfomsg>(message.payload);
  // A bridge announces its ports with the same two messages, in a family of its own.
  if (info.ifi_family != AF_UNSPEC || info.ifi_index <= 0) return {};

  const Bytes attributes = after(message.payload, sizeof info);
  const Bytes linkInfo = findAttribute(attributes, IFLA_LINKINFO);
  Link link{.ifindex = info.ifi_index,
            .flags = info.ifi_flags,
            .mtu = read<uint32_t>(findAttribute(attributes, IFLA_MTU)),
            .name = std::string(readText(findAttribute(attributes, IFLA_IFNAME))),
            .kind = std::string(readText(findAttribute(linkInfo, IFLA_INFO_KIND))),
            .parentNamespaceId = readId(findAttribute(attributes, IFLA_LINK_NETNSID))};
  if (link.name.empty() || !Lanx::fitsDeviceName(link.name)) return {};
  if (link.kind == "vlan") {
    link.vlanId = read<uint16_t>(findAttribute(findAttribute(linkInfo, IFLA_INFO_DATA), IFLA_VLAN_ID));
  }
  return link;
}

std::optional<int32_t> readNamespaceId(const Message& message) {
  if (message.header.nlmsg_type != RTM_NEWNSID) return std::nullopt;
  return readId(findAttribute(after(message.payload, sizeof(rtgenmsg)), NETNSA_NSID));
}

}  // namespace Netlink
