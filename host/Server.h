#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/LineReader.h"
#include "host/LogCopier.h"
#include "host/RequestHandler.h"
#include "host/StateFile.h"

namespace Host {

struct Options {
  std::optional<std::string> agent;
  std::optional<std::string> state;
  std::optional<std::string> log;
  std::vector<std::string> bootFiles;
};

// The process that hosts the agent: starts it, then serves standard input. However it ends, it ends without
// being destroyed, so that the agent's outputs and kernel devices stay.
class Server : public Vek::Machine {
 public:
  explicit Server(Options options);

  [[noreturn]] void run();

 private:
  void start();
  void requireSeparateLog() const;
  void loadBootFile(const std::string& path);
  void serve();
  void serveLine(std::string_view line);
  void awaitInput();
  void writeAnswer(std::string answer);

  // For what cannot be saved: ends the process on the spot, before anybody is told otherwise.
  [[noreturn]] void fail(const std::string& reason);

  Options options_;
  std::optional<Runtime> runtime_;
  Vek::Ptr<StateFile> stateFile_;
  Vek::Ptr<LogCopier> logCopier_;
  std::optional<RequestHandler> requests_;
  LineReader input_;
  Vek::DescriptorReactor readable_{this};
  bool owesAnswer_ = false;
  bool canAnswer_ = true;
};

// One line on standard error. The exit status will tell, too.
void reportRefusal(std::string_view reason);

}  // namespace Host
