#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lanx/NamespaceName.h"
#include "netlink/Reply.h"
#include "vek/FileDescriptor.h"

namespace Netlink {

// An rtnetlink socket in that namespace; none, with errno set, on failure.
Vek::FileDescriptor openSocket(const Lanx::NamespaceName& ns);
// Has the kernel give the socket a port, and joins the multicast groups. False, with errno set, on failure.
bool bindSocket(int socket, uint32_t groups);

// Receives one datagram into `buffer`. One that the kernel did not send comes back empty.
Outcome receive(int socket, std::span<std::byte> buffer, int flags, Datagram& datagram);

// Numbers the request, asks for its acknowledgement, sends it and waits for the answer; see readAnswer.
Outcome exchange(int socket, nlmsghdr& request, const MessageHandler& handler);

// The device of that name in the socket's namespace; none, with errno set, on failure.
std::optional<Link> queryLink(int socket, std::string_view name);

struct LinkDump {
  Outcome outcome;
  // Devices came or went meanwhile, so others may be missing.
  bool interrupted = false;
  std::vector<Link> links;
};

// All the devices of the socket's namespace.
LinkDump dumpLinks(int socket);

// The id by which the socket's namespace knows another one. It has one once a link has referred to it.
std::optional<int32_t> queryNamespaceId(int socket, const Lanx::NamespaceName& other);

}  // namespace Netlink
