#include "services/KernelNetworkInfo.h"

#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <unordered_set>

#include "netlink/Socket.h"
#include "vek/Reflection.h"
#include "vek/Trace.h"

VEK_REGISTER(KernelNetworkInfo::Interface);
VEK_REGISTER(KernelNetworkInfo::Root);

VEK_TRACE_FACILITY("KernelNetworkInfo");

namespace KernelNetworkInfo {
namespace {

constexpr size_t maxEventSize = 32768;
// More than a time slice of device creations causes, and few enough that a flood cannot hold the event loop.
constexpr int maxEventsPerTurn = 4096;
constexpr int maxDumpAttempts = 5;
constexpr Vek::Seconds retryDelay = 0.5;

bool describes(const Netlink::Link& link, const Interface& interface) {
  return link.name == interface.ifName() && link.kind == interface.kind() &&
         link.vlanId == interface.vlanId();
}

}  // namespace

uint32_t Root::mtuOf(const Vek::String8& name) const {
  const Vek::Ptr<Interface> interface = interfaceByName(name);
  return interface ? interface->mtu() : 0;
}

Vek::Ptr<Root> rootFactory(Vek::Name name) { return Vek::make<Root>(std::move(name)); }

Vek::Ptr<Manager> managerFactory(const Vek::Ptr<Root>& root, const Lanx::NamespaceName& ns) {
  return Vek::make<Manager>(root, ns);
}

Manager::Manager(Vek::Ptr<Root> root, const Lanx::NamespaceName& ns, int eventBufferSize)
    : root_(std::move(root)), ns_(ns.empty() ? Lanx::DEFAULT_NS : ns) {
  if (!openSockets(eventBufferSize)) {
    FAST_TRACE(0, "Cannot follow the devices: ", Vek::ErrorText{errno});
    return;
  }
  events_.onReady([this] { handleEvents(); });
  events_.watch(eventSocket_.get(), POLLIN);
  retryClock_.onTime(Vek::activityManager().clock(), [this] { resynchronize(); });
  resynchronize();
}

bool Manager::openSockets(int eventBufferSize) {
  eventSocket_ = Netlink::openSocket(ns_);
  dumpSocket_ = Netlink::openSocket(ns_);
  if (!eventSocket_ || !dumpSocket_) return false;
  // Only the machine's own root may pass the system's limit; anybody else gets as much as that allows.
  for (const int option : {SO_RCVBUFFORCE, SO_RCVBUF}) {
    if (::setsockopt(eventSocket_.get(), SOL_SOCKET, option, &eventBufferSize, sizeof(int)) == 0) break;
  }
  return Netlink::bindSocket(eventSocket_.get(), RTMGRP_LINK);
}

void Manager::handleEvents() {
  std::array<std::byte, maxEventSize> buffer;
  for (int count = 0; count < maxEventsPerTurn; ++count) {
    Netlink::Datagram datagram;
    Netlink::Outcome outcome = Netlink::receive(eventSocket_.get(), buffer, MSG_DONTWAIT, datagram);
    if (outcome.error() == EAGAIN) return;
    if (outcome) {
      outcome = readMessages(datagram, [this](const Netlink::Message& message) { handleEvent(message); });
    }
    if (!outcome || datagram.truncated) {
      FAST_TRACE(1, "Link events were lost: ", outcome);
      return resynchronize();
    }
  }
}

void Manager::handleEvent(const Netlink::Message& message) {
  const std::optional<Netlink::Link> link = readLink(message);
  if (!link) return;
  if (message.header.nlmsg_type == RTM_NEWLINK) {
    enter(*link);
  } else {
    remove(link->ifindex);
  }
}

// Events from before the dump could undo it, as the ones after them are lost. Those from its start on are
// complete, so playing them over it ends at the truth.
void Manager::resynchronize() {
  retryClock_.timeMinIs(Vek::endOfTime);
  Netlink::LinkDump dump;
  for (int attempt = 0; attempt < maxDumpAttempts; ++attempt) {
    discardEvents();
    dump = Netlink::dumpLinks(dumpSocket_.get());
    if (!dump.outcome || !dump.interrupted) break;
  }

  if (dump.outcome && !dump.interrupted) {
    removeAllBut(dump.links);
  } else {
    FAST_TRACE(0, "The list of devices is incomplete, interrupted=", dump.interrupted, ": ", dump.outcome);
    retryClock_.timeMinIs(Vek::now() + retryDelay);
  }
  for (const Netlink::Link& link : dump.links) enter(link);
}

void Manager::discardEvents() {
  while (::recv(eventSocket_.get(), nullptr, 0, MSG_DONTWAIT) >= 0 || errno == ENOBUFS) {
  }
}

void Manager::removeAllBut(const std::vector<Netlink::Link>& links) {
  std::unordered_set<int32_t> present;
  for (const Netlink::Link& link : links) present.insert(link.ifindex);
  for (const auto& [name, interface] : root_->interfaceByName()) {
    if (!present.contains(interface->ifindex())) remove(interface->ifindex());
  }
}

void Manager::enter(const Netlink::Link& link) {
  const auto known = interfaceByIfindex_.find(link.ifindex);
  const bool isNew = known == interfaceByIfindex_.end() || !describes(link, *known->second);
  const Vek::Ptr<Interface> interface = isNew ? Vek::make<Interface>(link.name) : known->second;
  interface->flagsIs(link.flags);
  interface->mtuIs(link.mtu);
  if (!isNew) return;

  remove(link.ifindex);
  if (const auto namesake = root_->interfaceByName(link.name)) remove(namesake->ifindex());
  interface->ifindexIs(link.ifindex);
  interface->kindIs(link.kind);
  interface->vlanIdIs(link.vlanId);
  interfaceByIfindex_.emplace(link.ifindex, interface);
  root_->interfaceByNameIs(interface);
}

void Manager::remove(int32_t ifindex) {
  if (const auto removed = interfaceByIfindex_.extract(ifindex)) {
    root_->interfaceByNameDel(removed.mapped()->ifName());
  }
}

}  // namespace KernelNetworkInfo
