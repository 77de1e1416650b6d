#pragma once

// The kernel as tests see it: through `ip`, which shares no code with the agent. An empty `ns` is the test's
// own network namespace.

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "vek/FileDescriptor.h"

namespace Kernel {

// Moves the process to a new network namespace that has only "lo", and removes /run/netns with all its names.
// Call it before anything opens a socket.
void freshNetwork();

// Runs one `ip` command for each line, all in one process: ip("netns add red\nlink set lo up").
// Throws if one fails.
void ip(const std::string& commands, const std::string& ns = "");
// The same, but goes on after one that fails, and returns whether all succeeded.
bool tryIp(const std::string& commands);

// Adds a device that is up and has a carrier, to stack VLAN devices on. Its veth peer is `name` + "-peer".
void addBaseDevice(const std::string& name, int mtu = 9000);

// What `ip -j -d link show` says of every device, by name; or of one, which is null if there is none.
nlohmann::json links(const std::string& ns = "");
nlohmann::json link(const std::string& name, const std::string& ns = "");

bool isUp(const nlohmann::json& link);

// The kernel takes up to a second to act on a change of carrier. This returns the device's "operstate" as
// soon as it is the expected one, and else what it is after some seconds.
std::string awaitOperState(const std::string& name, const std::string& expected, const std::string& ns = "");

// The kernel holds back some events of a change for up to a second, and shows no sign of them meanwhile.
void awaitDelayedLinkEvents();

// Hears the link events of a namespace from its construction on, across restarts of the agent too.
class LinkEvents {
 public:
  explicit LinkEvents(const std::string& ns = "");
  LinkEvents(const LinkEvents&) = delete;
  LinkEvents& operator=(const LinkEvents&) = delete;
  ~LinkEvents();

  // The indexes of the devices that had one since the last call.
  std::set<int> take();

 private:
  Vek::FileDescriptor socket_;
};

size_t openDescriptorCount();

}  // namespace Kernel
