/*
 * Wraps POSIX reads and writes so that short transfers are carried on to the end. writeAll() is
 * writeRest() on its own copy of the view, so its caller does not learn how far it got.
 */
#include "host/Files.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/Refusal.h"
#include "vek/FileDescriptor.h"

namespace Host {

bool writeAll(int descriptor, std::string_view bytes) { return writeRest(descriptor, bytes); }

bool writeRest(int descriptor, std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (errno == EAGAIN) {
      // A non-blocking descriptor is full: sleep until it has room instead of spinning.
      pollfd room{descriptor, POLLOUT, 0};
      poll(&room, 1, -1);
    } else if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string readFile(const std::string& path) {
  constexpr size_t largest = size_t{256} * 1024 * 1024;
  const Vek::FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file) throw Refusal::fromErrno(path);
  std::string text;
  char chunk[64 * 1024];
  while (const ssize_t size = read(file.get(), chunk, sizeof chunk)) {
    if (size < 0) throw Refusal::fromErrno(path);
    // Exactly 256 MiB still passes, as the read after it returns 0.
    if (text.size() >= largest) throw Refusal(path, "larger than 256 MiB");
    text.append(chunk, static_cast<size_t>(size));
  }
  return text;
}

void reserveStandardDescriptors() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // open() takes the lowest free number, which is this one as the loop goes upwards. The mode is
    // the opposite of the descriptor's use, so a read from 0 or a write to 1 fails.
    if (fcntl(descriptor, F_GETFD) < 0) open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

}  // namespace Host
