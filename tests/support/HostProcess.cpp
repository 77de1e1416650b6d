/*
 * Runs orvo-host as a child process and talks to it over pipes, one line of JSON for each request
 * and each answer. The constructor starts it through a shell, request sends a line and waits for
 * the reply, and finish or kill ends it and returns its exit status. That status is kept once the
 * process is reaped, so that its pid is not signalled or waited for again.
 */
#include "support/HostProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "host/Files.h"

namespace Testing {
namespace {

constexpr Vek::Seconds longestWait = 120;
// In microseconds, while the waits are counted in seconds, hence the factor 1e-6 in the loops
// below.
constexpr useconds_t pollInterval = 2000;

void require(bool succeeded, const std::string& what) {
  if (!succeeded) throw std::runtime_error(what);
}

struct Pipe {
  Pipe() {
    int ends[2];
    // Close-on-exec keeps these ends out of the child, apart from the copies made for it. A child
    // that held the writer of its own input would not see the input end.
    require(pipe2(ends, O_CLOEXEC) == 0, "cannot make a pipe");
    reader.reset(ends[0]);
    writer.reset(ends[1]);
  }

  Vek::FileDescriptor reader;
  Vek::FileDescriptor writer;
};

}  // namespace

TempDir::TempDir() : path_("/run/test-XXXXXX") { require(mkdtemp(path_.data()), "cannot make a folder"); }
TempDir::~TempDir() { std::filesystem::remove_all(path_); }

std::string TempDir::write(std::string_view name, std::string_view text) const {
  std::ofstream(*this / name) << text;
  return *this / name;
}

std::string fileText(const std::string& path) {
  std::ostringstream text;
  // A file that cannot be opened gives an empty text and no error.
  text << std::ifstream(path).rdbuf();
  return text.str();
}

HostProcess::HostProcess(const std::vector<std::string>& arguments, const std::string& shellSetUp) {
  // After -c and its script, the shell takes the next word as $0 and the rest as $@, so the
  // program and its arguments need no quoting. Because of exec the program keeps the shell's pid,
  // and signals reach it directly.
  std::vector<std::string> words = {"/bin/sh", "-c", shellSetUp + R"(; exec "$0" "$@")",
                                    ORVO_BIN_DIR "/orvo-host"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The extra element stays null and ends the list, as posix_spawn requires. The pointers lead
  // into words, which must not change from here on.
  std::vector<char*> argv(words.size() + 1);
  std::ranges::transform(words, argv.begin(), [](std::string& word) { return word.data(); });

  Pipe input;
  Pipe output;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.reader.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.writer.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (scratch_ / "stderr").c_str(), O_WRONLY | O_CREAT,
                                   0600);
  const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  require(error == 0, "cannot start orvo-host");
  // The child's ends stay behind and close when the constructor returns, so a read reports the end
  // once the child is gone.
  input_ = std::move(input.writer);
  output_ = std::move(output.reader);
  // A handler, because children would inherit an ignored signal.
  std::signal(SIGPIPE, [](int) {});
}

HostProcess::~HostProcess() {
  // Already reaped, so the pid may belong to another process by now.
  if (status_) return;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

Json HostProcess::request(const PatchText& request) {
  std::string line = request.text;
  // A line break would end the request early. In JSON it can stand just between tokens, so a space
  // does as well.
  std::ranges::replace(line, '\n', ' ');
  sendBytes(line + '\n');
  const std::optional<Json> answer = nextAnswer();
  if (!answer) throw std::runtime_error("orvo-host ended without an answer: " + errors());
  return *answer;
}

void HostProcess::sendBytes(std::string_view bytes) { Host::writeAll(input_.get(), bytes); }

std::optional<Json> HostProcess::nextAnswer() {
  size_t end = 0;
  // A read may bring part of an answer or more than one. After {"a":1}, a line break and {"b", the
  // first is returned and the rest waits in unread_. The time limit applies to each read, not to
  // the whole answer.
  while ((end = unread_.find('\n')) == std::string::npos) {
    require(answersWithin(longestWait), "orvo-host does not answer");
    char chunk[64 * 1024];
    const ssize_t size = read(output_.get(), chunk, sizeof chunk);
    if (size <= 0) return std::nullopt;
    unread_.append(chunk, static_cast<size_t>(size));
  }
  Json answer = Json::parse(unread_.substr(0, end));
  unread_.erase(0, end + 1);
  return answer;
}

bool HostProcess::answersWithin(Vek::Seconds patience) {
  pollfd readable{output_.get(), POLLIN, 0};
  // The buffer is checked first, since an answer that was read along with an earlier one no longer
  // makes the pipe readable. A closed pipe also counts as readable, and the read then reports the
  // end.
  return unread_.find('\n') != std::string::npos || poll(&readable, 1, static_cast<int>(patience * 1000)) > 0;
}

int HostProcess::finish() {
  // The end of its input is what tells the process to finish.
  input_.reset();
  return wait();
}

int HostProcess::kill(int signal) {
  if (!status_) ::kill(pid_, signal);
  return wait();
}

int HostProcess::wait() {
  for (Vek::Seconds waited = 0; !status_; waited += pollInterval * 1e-6) {
    require(waited < longestWait, "orvo-host does not end");
    if (int status = 0; waitpid(pid_, &status, WNOHANG) == pid_) {
      // A death by signal is given as shells do it: SIGKILL, number 9, becomes 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
      usleep(pollInterval);
    }
  }
  return *status_;
}

std::vector<pid_t> HostProcess::children() const {
  const std::string pid = std::to_string(pid_);
  // The kernel lists children by thread, and the thread whose id equals the pid is the main one.
  // Children that other threads started are not in this list.
  std::istringstream list(fileText("/proc/" + pid + "/task/" + pid + "/children"));
  return {std::istream_iterator<pid_t>(list), std::istream_iterator<pid_t>()};
}

int HostProcess::threadCount() const {
  const std::string status = fileText("/proc/" + std::to_string(pid_) + "/status");
  // The leading line break ties the match to the start of a line.
  const size_t field = status.find("\nThreads:");
  require(field != std::string::npos, "orvo-host has no status");
  return std::stoi(status.substr(field + std::strlen("\nThreads:")));
}

void HostProcess::awaitChildren() const {
  for (Vek::Seconds waited = 0; !children().empty(); waited += pollInterval * 1e-6) {
    require(waited < longestWait, "the children of orvo-host do not end");
    usleep(pollInterval);
  }
}

}  // namespace Testing
