#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/Runtime.h"

namespace Host {

// Answers the lines of one input, each with one line of JSON. It does no input or output of its own.
class RequestHandler {
 public:
  static constexpr size_t longestLine = size_t{64} * 1024 * 1024;

  explicit RequestHandler(Runtime& runtime) : runtime_(runtime) {}

  // Neither text has a line end. When it returns, all that has changed is in the journal.
  std::string answer(std::string_view line);
  // The answer that refuses the current line.
  std::string refusal(std::string_view reason) const;

  bool hasRefused() const { return hasRefused_; }

 private:
  std::string serve(const Json& request);
  std::string serveCommand(const std::string& command, const Json& argument);

  Runtime& runtime_;
  uint64_t lineNumber_ = 0;
  bool hasRefused_ = false;
};

}  // namespace Host
