#pragma once

#include <string_view>

namespace Vek {

inline constexpr std::string_view NoActionRequired = "No action is required.";

// A message for the operator. Unlike a trace, it is printed on standard error whatever the trace level.
struct LogHandle {
  std::string_view name;
  int severity;  // As in syslog: 0 is an emergency, 4 a warning, 7 for debugging.
  std::string_view text;
  std::string_view explanation;
  std::string_view recommendation;

  // This platform limits no message's rate.
  bool okToLog() const { return true; }
  void log() const;
};

}  // namespace Vek
