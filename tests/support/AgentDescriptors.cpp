/*
 * Lets a test imitate the sudden death of an agent that runs in its own process. The constructor
 * remembers which sockets and namespace handles are open; kill lists them again and overwrites
 * those that are new and not declared as the test's.
 */
#include "support/AgentDescriptors.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "vek/FileDescriptor.h"

namespace Testing {
namespace {

// Reads errno, so nothing may come between the failing call and this one.
void require(bool succeeded, const char* what) {
  if (!succeeded) throw std::system_error(errno, std::generic_category(), what);
}

// Namespace handles are files of the kernel's own nsfs, so the type of the file system gives them
// away.
bool isNamespace(int descriptor) {
  struct statfs fileSystem {};
  return fstatfs(descriptor, &fileSystem) == 0 && fileSystem.f_type == NSFS_MAGIC;
}

std::set<int>& testsOwn() {
  static std::set<int> descriptors;
  return descriptors;
}

}  // namespace

AgentDescriptors::AgentDescriptors() : older_(openNow()) {}

void AgentDescriptors::kill() const {
  const Vek::FileDescriptor null(open("/dev/null", O_RDWR | O_CLOEXEC));
  require(static_cast<bool>(null), "cannot open /dev/null");
  for (const Identity& opened : openNow()) {
    // The older ones are compared by number, device and inode. A number that was closed and used
    // again since then is therefore not mistaken for an old one.
    if (older_.contains(opened) || testsOwn().contains(opened.descriptor)) continue;
    // dup3 closes the old file and fills its number in one step, so no other thread can grab the
    // number in between.
    require(dup3(null.get(), opened.descriptor, O_CLOEXEC) == opened.descriptor,
            "cannot replace a descriptor");
  }
}

void AgentDescriptors::testsOwnIs(int descriptor) { testsOwn().insert(descriptor); }
void AgentDescriptors::testsOwnDel(int descriptor) { testsOwn().erase(descriptor); }

std::set<AgentDescriptors::Identity> AgentDescriptors::openNow() {
  std::set<Identity> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename());
    struct stat status {};
    // A descriptor may have been closed since the folder was listed.
    if (fstat(descriptor, &status) != 0) continue;
    if (S_ISSOCK(status.st_mode) || isNamespace(descriptor))
      found.insert({descriptor, status.st_dev, status.st_ino});
  }
  return found;
}

}  // namespace Testing
