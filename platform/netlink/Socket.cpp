#include "netlink/Socket.h"

#include <linux/net_namespace.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "lanx/Devices.h"
#include "lanx/Namespaces.h"
#include "netlink/Request.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Netlink");

namespace Netlink {
namespace {

using Kind = Outcome::Kind;

constexpr size_t replyBufferSize = 16384;
// A dump's datagrams grow to hold the largest device, whose alternative names alone may take 64 KiB.
constexpr size_t dumpBufferSize = size_t{128} * 1024;

uint32_t lastSequence = 0;

Outcome exchange(int socket, nlmsghdr& request, std::span<std::byte> buffer, const MessageHandler& handler) {
  request.nlmsg_seq = ++lastSequence;
  request.nlmsg_flags |= NLM_F_ACK;
  const sockaddr_nl kernel{.nl_family = AF_NETLINK};
  const auto* const address = reinterpret_cast<const sockaddr*>(&kernel);
  if (::sendto(socket, &request, request.nlmsg_len, 0, address, sizeof kernel) < 0) {
    return {Kind::sendFailed, errno};
  }

  while (true) {
    Datagram datagram;
    if (const Outcome received = receive(socket, buffer, 0, datagram); !received) {
      if (received.error() == EAGAIN) continue;
      return received;
    }
    if (const auto answer = readAnswer(datagram, request.nlmsg_seq, handler)) return *answer;
    if (datagram.truncated) FAST_TRACE(0, "Message truncated");
  }
}

LinkRequest linkQuery(uint16_t flags) {
  LinkRequest request(RTM_GETLINK, flags);
  request.addNumber<uint32_t>(IFLA_EXT_MASK, RTEXT_FILTER_SKIP_STATS);
  return request;
}

}  // namespace

Vek::FileDescriptor openSocket(const Lanx::NamespaceName& ns) {
  return Lanx::socketAt(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE, ns);
}

bool bindSocket(int socket, uint32_t groups) {
  const sockaddr_nl address{.nl_family = AF_NETLINK, .nl_groups = groups};
  return ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

Outcome receive(int socket, std::span<std::byte> buffer, int flags, Datagram& datagram) {
  sockaddr_nl sender{};
  iovec space{buffer.data(), buffer.size()};
  msghdr header{.msg_name = &sender, .msg_namelen = sizeof sender, .msg_iov = &space, .msg_iovlen = 1};
  const ssize_t size = TEMP_FAILURE_RETRY(::recvmsg(socket, &header, flags));
  if (size < 0) return {Kind::receiveFailed, errno};
  if (size == 0) return {Kind::endOfFile};
  if (header.msg_namelen != sizeof sender) return {Kind::badSenderLength, header.msg_namelen};

  datagram = {};
  if (sender.nl_pid == 0) datagram = {buffer.first(size), (header.msg_flags & MSG_TRUNC) != 0};
  return {};
}

Outcome exchange(int socket, nlmsghdr& request, const MessageHandler& handler) {
  std::array<std::byte, replyBufferSize> buffer;
  return exchange(socket, request, buffer, handler);
}

std::optional<Link> queryLink(int socket, std::string_view name) {
  if (!Lanx::fitsDeviceName(name)) {
    errno = ENAMETOOLONG;
    return std::nullopt;
  }
  LinkRequest request = linkQuery(0);
  request.addName(name);
  std::optional<Link> link;
  const Outcome outcome =
      exchange(socket, request.header, [&link](const Message& message) { link = readLink(message); });
  if (!link) errno = outcome ? EPROTO : outcome.error();
  return link;
}

LinkDump dumpLinks(int socket) {
  LinkRequest request = linkQuery(NLM_F_DUMP);
  std::vector<std::byte> buffer(dumpBufferSize);
  LinkDump dump;
  dump.outcome = exchange(socket, request.header, buffer, [&dump](const Message& message) {
    if (message.header.nlmsg_flags & NLM_F_DUMP_INTR) dump.interrupted = true;
    if (auto link = readLink(message)) dump.links.push_back(std::move(*link));
  });
  return dump;
}

std::optional<int32_t> queryNamespaceId(int socket, const Lanx::NamespaceName& other) {
  const Vek::FileDescriptor file = Lanx::getnsByName(other);
  if (!file) return std::nullopt;
  struct {
    nlmsghdr header{
        .nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg)), .nlmsg_type = RTM_GETNSID, .nlmsg_flags = NLM_F_REQUEST};
    std::array<std::byte, NLMSG_ALIGN(sizeof(rtgenmsg)) + RTA_SPACE(sizeof(int))> body{};
  } request;
  const int descriptor = file.get();
  appendAttribute(request.header, sizeof request, NETNSA_FD, &descriptor, sizeof descriptor);
  std::optional<int32_t> id;
  exchange(socket, request.header, [&id](const Message& message) { id = readNamespaceId(message); });
  return id;
}

}  // namespace Netlink
