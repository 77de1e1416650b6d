#pragma once

#include <sys/types.h>

#include <compare>
#include <set>

namespace Testing {

// The sockets and namespace handles that an agent in the test's own process has opened since this was made,
// and that a kill would close: all that were opened meanwhile and are still open, but for the test's own.
// They pin namespaces, and the devices in them, for as long as they are open.
class AgentDescriptors {
 public:
  AgentDescriptors();

  // Puts /dev/null in the place of each. Its number stays taken, so that the dead agent's destructors close
  // nothing that has been opened since.
  void kill() const;

  // A descriptor that the test opens while an agent runs, and keeps across a restart, is declared for as long
  // as it is open.
  static void testsOwnIs(int descriptor);
  static void testsOwnDel(int descriptor);

 private:
  // A file under a number. All handles of one namespace have its inode, so the number tells them apart.
  struct Identity {
    int descriptor;
    dev_t device;
    ino_t inode;
    auto operator<=>(const Identity&) const = default;
  };

  static std::set<Identity> openNow();

  std::set<Identity> older_;
};

}  // namespace Testing
