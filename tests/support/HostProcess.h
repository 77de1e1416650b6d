#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Switch.h"
#include "vek/FileDescriptor.h"

namespace Testing {

// A folder that goes with the test.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + '/' + std::string(name); }
  // Returns the file's path.
  std::string write(std::string_view name, std::string_view text) const;
  // A boot file with the command-line source that a Switch has.
  std::string cliBootFile() const { return write("cli.json", cli(cliSource).text); }

 private:
  std::string path_;
};

// Empty when there is no such file.
std::string fileText(const std::string& path);

// A real orvo-host, as a child process. A wait that takes absurdly long throws.
class HostProcess {
 public:
  // `shellSetUp` runs in the child first, as in "exec >&-" or "ulimit -f 8".
  explicit HostProcess(const std::vector<std::string>& arguments, const std::string& shellSetUp = ":");
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  ~HostProcess();

  pid_t pid() const { return pid_; }

  // Sends one line and returns the answer; throws if there is none.
  Json request(const PatchText& request);
  Json get(const Json& address) { return request(Json{{"@get", address}}); }
  Json settle() { return request(R"({"@settle": true})"); }

  // As they are, without a line end.
  void sendBytes(std::string_view bytes);
  // Nothing at the end of the output.
  std::optional<Json> nextAnswer();
  bool answersWithin(Vek::Seconds patience);
  void closeOutput() { output_.reset(); }

  // Each returns the exit status, or 128 and the signal. finish() ends the input first.
  int finish();
  int kill(int signal);
  int wait();

  // Its standard error so far.
  std::string errors() const { return fileText(scratch_ / "stderr"); }

  // Its own processes and threads, as they are now.
  std::vector<pid_t> children() const;
  int threadCount() const;
  // Until it has reaped all its children.
  void awaitChildren() const;

 private:
  TempDir scratch_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  Vek::FileDescriptor input_;
  Vek::FileDescriptor output_;
  std::string unread_;
};

}  // namespace Testing
