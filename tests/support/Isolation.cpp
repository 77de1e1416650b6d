/*
 * Moves the process into namespaces of its own, so that its mounts and links stay apart from the
 * machine's. isolate() does this once and ends in enterNewNetwork(), which can be called again for
 * another empty network. Failures that go through require() print errno's message and exit.
 */
#include "support/Isolation.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace Testing {
namespace {

void require(bool succeeded, const char* what) {
  if (succeeded) return;
  std::perror(what);
  std::exit(EXIT_FAILURE);
}

void writeFile(const char* path, const std::string& text) {
  std::ofstream file(path);
  require(static_cast<bool>(file << text << std::flush), path);
}

void becomeRoot() {
  // Both IDs are read before unshare(), because a new user namespace shows the overflow ID until a
  // mapping is written. For user 1000 the line is "0 1000 1": root inside is 1000 outside, for one
  // ID.
  const auto user = std::to_string(geteuid());
  const auto group = std::to_string(getegid());
  require(unshare(CLONE_NEWUSER) == 0, "cannot enter a user namespace");
  // Without this, the kernel refuses gid_map to an unprivileged process.
  writeFile("/proc/self/setgroups", "deny");
  writeFile("/proc/self/uid_map", "0 " + user + " 1");
  writeFile("/proc/self/gid_map", "0 " + group + " 1");
}

void bringLoopbackUp() {
  const int control = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  request.ifr_flags = IFF_UP;
  require(ioctl(control, SIOCSIFFLAGS, &request) == 0, "cannot bring the loopback device up");
  close(control);
}

}  // namespace

void isolate() {
  if (geteuid() != 0) becomeRoot();
  require(unshare(CLONE_NEWNS) == 0, "cannot enter a mount namespace");
  // Otherwise the mount on /run could propagate to the parent namespace.
  require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "cannot make the mounts private");
  // `ip netns` keeps its names in /run, and the fast-trace files can vanish with it.
  require(mount("tmpfs", "/run", "tmpfs", 0, nullptr) == 0, "cannot mount /run");
  setenv("NIMBITDIR", "/run", 1);
  enterNewNetwork();
}

void enterNewNetwork() {
  require(unshare(CLONE_NEWNET) == 0, "cannot enter a network namespace");
  bringLoopbackUp();
}

}  // namespace Testing
