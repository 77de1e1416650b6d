#pragma once

#include <stdexcept>

namespace Vek {

// A value or an argument that its type or attribute does not allow.
class RangeException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name that something else already holds.
class NameInUseException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Vek
