#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zerith/AttrLog.h"

namespace Host {

// Copies the attribute log from its socket to a file, or discards it. It never waits for the file, and what
// the file has not taken stays in the socket, where the agent's gate sees it.
class LogCopier : public Vek::Machine {
 public:
  // Told why the file takes no more, and whether that is only because its reader has left. From then on the
  // log is discarded.
  using FailureHandler = std::function<void(const std::string& reason, bool readerHasLeft)>;

  // Opens the file, and leaves what it holds. Throws Refusal.
  LogCopier(const std::optional<std::string>& path, FailureHandler onFailure);

  // Empties the file, and copies from now on.
  void start(Zerith::AttrLog& log);

 private:
  void resume();
  void copy();
  void handleWriteError();

  std::string path_;
  FailureHandler onFailure_;
  Vek::FileDescriptor file_;
  int socket_ = -1;
  std::vector<char> chunk_;
  bool isWaiting_ = false;
  bool awaitsFirstReader_ = false;
  Vek::DescriptorReactor room_{this};
  Vek::ClockReactor retry_{this};
};

}  // namespace Host
