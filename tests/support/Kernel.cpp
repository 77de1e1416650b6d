/*
 * Changes the kernel by piping commands into `ip -batch`, and looks at it by parsing what `ip -j`
 * prints. Both ways use popen() and learn of a failure from the status that pclose() returns. Link
 * events come separately, over a netlink socket that LinkEvents keeps bound while it lives. A
 * socket stays in the namespace where it was opened, so freshNetwork() has to come before the
 * sockets that should see the new network.
 */
#include "support/Kernel.h"

#include <linux/rtnetlink.h>
#include <sys/mount.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "lanx/Namespaces.h"
#include "support/AgentDescriptors.h"
#include "support/Isolation.h"

namespace Kernel {
namespace {

using namespace std::chrono_literals;

// Reads errno, so the call that failed must be the last one before it.
void require(bool succeeded, const char* what) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), what);
}

// With `exec`, the shell of popen() becomes ip, and pclose() returns ip's own status.
std::string ipIn(const std::string& ns) { return ns.empty() ? "exec ip " : "exec ip -n '" + ns + "' "; }

bool runBatch(const std::string& ip, const std::string& commands) {
  FILE* const pipe = popen((ip + "-batch -").c_str(), "we");
  require(pipe, "cannot run ip");
  std::fprintf(pipe, "%s\n", commands.c_str());
  return pclose(pipe) == 0;
}

nlohmann::json showLinks(const std::string& selection, const std::string& ns) {
  FILE* const pipe = popen((ipIn(ns) + "-j -d link show " + selection + " 2>/dev/null").c_str(), "re");
  require(pipe, "cannot run ip");
  std::string output;
  for (char block[4096]; const size_t size = std::fread(block, 1, sizeof block, pipe);) {
    output.append(block, size);
  }
  // ip fails for a device or namespace that does not exist, and that becomes an empty array. The
  // message was dropped above because absence is an ordinary answer here.
  return pclose(pipe) == 0 ? nlohmann::json::parse(output) : nlohmann::json::array();
}

}  // namespace

void freshNetwork() {
  Testing::enterNewNetwork();
  // Mounts can lie on top of each other, so this goes on until one fails. MNT_DETACH also takes a
  // folder that is in use, along with the mounts below it; the names could not be removed while
  // they were mount points.
  while (umount2(Lanx::namespaceFolder, MNT_DETACH) == 0) {
  }
  std::filesystem::remove_all(Lanx::namespaceFolder);
}

void ip(const std::string& commands, const std::string& ns) {
  if (!runBatch(ipIn(ns), commands)) throw std::runtime_error("ip failed: " + commands.substr(0, 200));
}

bool tryIp(const std::string& commands) { return runBatch(ipIn("") + "-force ", commands); }

void addBaseDevice(const std::string& name, int mtu) {
  const std::string peer = name + "-peer";
  const std::string size = " mtu " + std::to_string(mtu);
  // A veth has a carrier while both of its ends are up, so the peer is set up too.
  ip("link add " + name + size + " type veth peer name " + peer + size + "\nlink set " + peer +
     " up\nlink set " + name + " up");
}

nlohmann::json links(const std::string& ns) {
  auto byName = nlohmann::json::object();
  for (const auto& each : showLinks("", ns)) byName[each["ifname"].get<std::string>()] = each;
  return byName;
}

nlohmann::json link(const std::string& name, const std::string& ns) {
  const nlohmann::json found = showLinks("dev '" + name + "'", ns);
  return found.empty() ? nlohmann::json() : found[0];
}

bool isUp(const nlohmann::json& link) {
  return link.contains("flags") && std::count(link["flags"].begin(), link["flags"].end(), "UP") != 0;
}

std::string awaitOperState(const std::string& name, const std::string& expected, const std::string& ns) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (true) {
    const nlohmann::json device = link(name, ns);
    const std::string state = device.is_null() ? "no device" : device["operstate"].get<std::string>();
    // The state is read before the clock, so there is at least one look, and a timeout returns the
    // last state instead of throwing. A test's comparison then shows what the state was.
    if (state == expected || std::chrono::steady_clock::now() > deadline) return state;
    std::this_thread::sleep_for(20ms);
  }
}

void awaitDelayedLinkEvents() { std::this_thread::sleep_for(1200ms); }

LinkEvents::LinkEvents(const std::string& ns)
    : socket_(Lanx::socketAt(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK, NETLINK_ROUTE,
                             ns.empty() ? Lanx::DEFAULT_NS : Lanx::NamespaceName(ns))) {
  // Binding to the group starts the events; nl_pid stays 0, so the kernel chooses the port ID.
  const sockaddr_nl address{.nl_family = AF_NETLINK, .nl_groups = RTMGRP_LINK};
  require(bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0,
          "cannot listen for link events");
  Testing::AgentDescriptors::testsOwnIs(socket_.get());
}

// This body runs before socket_ is closed, so the descriptor number still belongs to this socket
// when it is taken off the list.
LinkEvents::~LinkEvents() { Testing::AgentDescriptors::testsOwnDel(socket_.get()); }

std::set<int> LinkEvents::take() {
  std::set<int> indexes;
  struct {
    nlmsghdr header;
    // A datagram longer than the buffer is cut off and its rest discarded, so the attributes after
    // ifinfomsg need no room.
    ifinfomsg link;
  } event{};
  while (recv(socket_.get(), &event, sizeof event, 0) > 0) indexes.insert(event.link.ifi_index);
  // EAGAIN means that the queue is empty. ENOBUFS would mean that it overflowed, and the set would
  // lack devices.
  require(errno == EAGAIN, "link events were lost");
  return indexes;
}

size_t openDescriptorCount() {
  // The iterator's own descriptor for the folder is counted too, so compare two calls rather than
  // use one number.
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

}  // namespace Kernel
