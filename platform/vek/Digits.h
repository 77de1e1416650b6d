#pragma once

#include <charconv>
#include <concepts>
#include <iterator>
#include <string>

namespace Vek {

// Appends a number in base 10 or 16, without a stream or a temporary string.
template <std::integral Integer>
void appendDigits(std::string& out, Integer number, int base = 10) {
  char digits[24];
  const char* end = std::to_chars(std::begin(digits), std::end(digits), number, base).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace Vek
