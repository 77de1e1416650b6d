#include "services/KernelNetNsInfo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "lanx/Namespaces.h"
#include "vek/Reflection.h"
#include "vek/Trace.h"

VEK_REGISTER(KernelNetNsInfo::Node);
VEK_REGISTER(KernelNetNsInfo::Root);

VEK_TRACE_FACILITY("KernelNetNsInfo");

namespace KernelNetNsInfo {
namespace {

// False also if `inode` is that of the bare file, and the namespace was mounted on it only just now.
bool isNamespace(const Lanx::NamespaceName& name, uint64_t inode) {
  const Vek::FileDescriptor file = Lanx::getnsByName(name);
  struct stat status {};
  return file && ::fstat(file.get(), &status) == 0 && status.st_ino == inode;
}

}  // namespace

Manager::Manager(Vek::Ptr<Root> root)
    : root_(std::move(root)),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      mountTable_(::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC)) {
  if (!inotify_ || !mountTable_) FAST_TRACE(0, "Cannot watch the namespaces: ", Vek::ErrorText{errno});
  folderChanges_.onReady([this] { handleChange(); });
  folderChanges_.watch(inotify_.get(), POLLIN);
  // A namespace is mounted on its file after that was created, which inotify does not tell.
  mountChanges_.onReady([this] { handleChange(); });
  mountChanges_.watch(mountTable_.get(), POLLPRI);
  handleChange();
}

void Manager::handleChange() {
  std::array<std::byte, 4096> events;
  while (::read(inotify_.get(), events.data(), events.size()) > 0) {
  }
  watchFolder();

  const Identities before = std::exchange(identities_, readFolder());
  for (const auto& [name, identity] : before) {
    const auto now = identities_.find(name);
    if (now == identities_.end() || now->second != identity) root_->netNsByNameDel(name);
  }
  for (const auto& [name, identity] : identities_) root_->netNsByNameIs(name);
}

// Watches the folder, or its parent for as long as there is none.
void Manager::watchFolder() {
  const auto watch = [this](const std::filesystem::path& folder) {
    constexpr uint32_t changes = IN_CREATE | IN_DELETE | IN_MOVE | IN_MOVE_SELF | IN_ONLYDIR;
    const int added = ::inotify_add_watch(inotify_.get(), folder.c_str(), changes);
    if (added < 0) return false;
    const int old = std::exchange(folderWatch_, added);
    if (old >= 0 && old != added) ::inotify_rm_watch(inotify_.get(), old);
    return true;
  };
  const std::filesystem::path folder = Lanx::namespaceFolder;
  // The folder may have come between the first two calls.
  if (!watch(folder) && watch(folder.parent_path())) watch(folder);
}

Manager::Identities Manager::readFolder() const {
  Identities found;
  std::error_code error;
  for (std::filesystem::directory_iterator file(Lanx::namespaceFolder, error), end; file != end;
       file.increment(error)) {
    const std::string fileName = file->path().filename();
    if (fileName.size() > Lanx::NamespaceName::maxBytes) continue;
    const Lanx::NamespaceName name(fileName);
    if (name == Lanx::DEFAULT_NS) continue;

    struct stat entry {};
    if (::lstat(file->path().c_str(), &entry) != 0) continue;
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode) && ::stat(file->path().c_str(), &target) != 0) continue;
    const Identity identity{target.st_ino, entry.st_ctim.tv_sec, entry.st_ctim.tv_nsec};
    const auto known = identities_.find(name);
    if ((known != identities_.end() && known->second == identity) || isNamespace(name, identity.inode)) {
      found.emplace(name, identity);
    }
  }
  // A folder that could not be read says nothing about its namespaces.
  const bool isMissing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
  return error && !isMissing ? identities_ : found;
}

}  // namespace KernelNetNsInfo
