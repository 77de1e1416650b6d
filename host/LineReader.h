#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Host {

// Splits what a descriptor gives into lines. Of a line that is too long it keeps only enough to tell.
class LineReader {
 public:
  LineReader(int descriptor, size_t longestLine) : descriptor_(descriptor), longestLine_(longestLine) {}

  // Reads once, when next() has no more. False after a failure, which also ends the input.
  bool fill();
  bool isAtEnd() const { return isAtEnd_; }

  // The next line that is complete, without its end; valid until fill().
  std::optional<std::string_view> next();
  // What follows the last complete line.
  std::string_view rest() const { return std::string_view(buffer_).substr(start_); }

 private:
  int descriptor_;
  size_t longestLine_;
  std::string buffer_;
  size_t start_ = 0;
  size_t searched_ = 0;  // No line ends between start_ and here.
  bool isAtEnd_ = false;
};

}  // namespace Host
