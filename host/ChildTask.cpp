#include "host/ChildTask.h"

#include <poll.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <utility>

#include "host/Refusal.h"

namespace Host {
namespace {

// Neither destructors nor atexit handlers nor standard output's buffer are the child's to run or to flush.
[[noreturn]] void runChild(const ChildTask::Work& work, pid_t parent) {
  // What it would write after the host has gone, nobody would read.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(ESRCH);
  int status = 0;
  try {
    status = work();
  } catch (const std::bad_alloc&) {
    status = ENOMEM;
  }
  _exit(status);
}

std::string failureOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? "" : std::strerror(WEXITSTATUS(status));
  return strsignal(WTERMSIG(status));
}

}  // namespace

ChildTask::ChildTask(const Work& work, DoneHandler onDone) : onDone_(std::move(onDone)) {
  const pid_t parent = getpid();
  child_ = fork();
  if (child_ == 0) runChild(work, parent);
  if (child_ < 0) throw Refusal::fromErrno("cannot start a process");
  // No one else reaps the child, so its id stays its own until then.
  ended_.reset(pidfd_open(child_, 0));
  if (!ended_) {
    const Refusal failure = Refusal::fromErrno("cannot watch a process");
    kill();
    waitpid(std::exchange(child_, -1), nullptr, 0);
    throw failure;
  }
  endReactor_.onReady([this] { reap(); });
  endReactor_.watch(ended_.get(), POLLIN);
}

ChildTask::~ChildTask() {
  if (child_ < 0) return;
  kill();
  waitpid(child_, nullptr, 0);
}

void ChildTask::kill() {
  if (child_ > 0) ::kill(child_, SIGKILL);
}

void ChildTask::reap() {
  int status = 0;
  if (waitpid(child_, &status, WNOHANG) != child_) return;
  child_ = -1;
  endReactor_.stop();
  ended_.reset();
  onDone_(failureOf(status));
}

}  // namespace Host
