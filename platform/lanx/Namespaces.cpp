#include "lanx/Namespaces.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/vfs.h>

#include "vek/Assert.h"

namespace Lanx {
namespace {

Vek::FileDescriptor openPath(const std::string& path) {
  // Whatever else someone left in the folder must not block us or become our terminal.
  return Vek::FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
}

// Names come from other agents: none may lead out of the folder.
bool isFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos &&
         name.find('\0') == name.npos;
}

// `ip netns add` first creates a plain file and then mounts the namespace on it.
bool isNamespace(const Vek::FileDescriptor& file) {
  struct statfs fileSystem {};
  return ::fstatfs(file.get(), &fileSystem) == 0 && fileSystem.f_type == NSFS_MAGIC;
}

Vek::FileDescriptor noSuchNamespace() {
  errno = ENOENT;
  return {};
}

Vek::FileDescriptor openSocket(int domain, int type, int protocol) {
  return Vek::FileDescriptor(::socket(domain, type | SOCK_CLOEXEC, protocol));
}

}  // namespace

Vek::FileDescriptor getnsByName(const NamespaceName& name) {
  if (name == DEFAULT_NS) return openPath("/proc/thread-self/ns/net");
  if (!isFileName(name.stringValue())) return noSuchNamespace();
  Vek::FileDescriptor file = openPath(std::string(namespaceFolder) + '/' + name.stringValue());
  if (file && !isNamespace(file)) return noSuchNamespace();
  return file;
}

Vek::FileDescriptor socketAt(int domain, int type, int protocol, const NamespaceName& name) {
  if (name == DEFAULT_NS) return openSocket(domain, type, protocol);
  const Vek::FileDescriptor target = getnsByName(name);
  if (!target) return {};
  const Vek::FileDescriptor home = getnsByName(DEFAULT_NS);
  // Entering our own namespace first shows that we shall be allowed back.
  if (!home || ::setns(home.get(), CLONE_NEWNET) != 0 || ::setns(target.get(), CLONE_NEWNET) != 0) return {};

  Vek::FileDescriptor socket = openSocket(domain, type, protocol);
  const Vek::ErrnoKeeper errnoKeeper;
  // Going on in the wrong namespace would delete devices that are not ours.
  if (::setns(home.get(), CLONE_NEWNET) != 0) VEK_FAIL("cannot return to the process's network namespace");
  return socket;
}

}  // namespace Lanx
