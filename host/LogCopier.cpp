#include "host/LogCopier.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "host/Refusal.h"

namespace Host {
namespace {

// More than the log sends at once, so that a file which keeps up gets whole lines.
constexpr size_t chunkSize = size_t{256} * 1024;
// Nothing tells a writer that a named pipe has got a reader.
constexpr Vek::Seconds readerPollInterval = 0.05;

Vek::FileDescriptor openFile(const std::string& path, int flags) {
  return Vek::FileDescriptor(open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, DEFFILEMODE));
}

}  // namespace

LogCopier::LogCopier(const std::optional<std::string>& path, FailureHandler onFailure)
    : path_(path.value_or("")), onFailure_(std::move(onFailure)), chunk_(chunkSize) {
  room_.onReady([this] { resume(); });
  retry_.onTime(Vek::activityManager().clock(), [this] { resume(); });
  if (!path) return;

  file_ = openFile(path_, O_WRONLY | O_CREAT | O_APPEND);
  if (!file_ && errno == ENXIO) {
    // A named pipe opens only while it has a reader.
    const Vek::FileDescriptor standIn = openFile(path_, O_RDONLY);
    file_ = openFile(path_, O_WRONLY);
    awaitsFirstReader_ = true;
  }
  if (!file_) throw Refusal::fromErrno(path_);
}

void LogCopier::start(Zerith::AttrLog& log) {
  // A pipe or a device has nothing to cut off.
  if (file_ && ftruncate(file_.get(), 0) != 0 && errno != EINVAL) throw Refusal::fromErrno(path_);
  socket_ = log.receiver();
  log.onSent([this] { copy(); });
  copy();
}

void LogCopier::resume() {
  room_.stop();
  isWaiting_ = false;
  copy();
}

void LogCopier::copy() {
  while (!isWaiting_) {
    const ssize_t size = recv(socket_, chunk_.data(), chunk_.size(), file_ ? MSG_PEEK : 0);
    if (size <= 0) return;
    if (!file_) continue;
    const ssize_t written = write(file_.get(), chunk_.data(), static_cast<size_t>(size));
    if (written < 0) {
      handleWriteError();
    } else {
      awaitsFirstReader_ = false;
      recv(socket_, chunk_.data(), static_cast<size_t>(written), 0);
    }
  }
}

void LogCopier::handleWriteError() {
  const int error = errno;
  if (error == EAGAIN || error == EINTR) {
    isWaiting_ = true;
    room_.watch(file_.get(), POLLOUT);
  } else if (error == EPIPE && awaitsFirstReader_) {
    isWaiting_ = true;
    retry_.timeMinIs(Vek::now() + readerPollInterval);
  } else {
    file_.reset();
    onFailure_(Refusal::fromErrno(path_ + ": cannot write the attribute log").what(), error == EPIPE);
  }
}

}  // namespace Host
