#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Host {

inline constexpr int refusedStatus = 2;

// A bad argument, file or request. The text says where and what.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  Refusal(std::string_view where, std::string_view what);

  // For the system call that has just failed.
  static Refusal fromErrno(std::string_view where);
};

// Outside text as a message may quote it: printable, and cut short between two characters.
std::string excerpt(std::string_view text);

}  // namespace Host
