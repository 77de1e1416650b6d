/*
 * Each reader shortens the caller's view from the front, so successive calls on one view read
 * successive tokens. A reader that throws may already have taken part of the text.
 */
#include "vek/Tokens.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "vek/Errors.h"

namespace Vek {
namespace {

void skipBlanks(std::string_view& text) {
  // For text with nothing but blanks the search gives npos, which min() cuts to the length,
  // leaving an empty view.
  text.remove_prefix(std::min(text.find_first_not_of(" \t\n"), text.size()));
}

}  // namespace

void needString(std::string_view& text, std::string_view token) {
  for (const char expected : token) {
    if (expected == ' ') {
      skipBlanks(text);
    } else if (text.starts_with(expected)) {
      text.remove_prefix(1);
    } else {
      throw RangeException("expected \"" + std::string(token) + '"');
    }
  }
}

std::string_view needQuoted(std::string_view& text) {
  needString(text, " '");
  // Without a closing quote this takes all the rest, and the needString() below then throws.
  const std::string_view quoted = text.substr(0, text.find('\''));
  text.remove_prefix(quoted.size());
  needString(text, "'");
  return quoted;
}

int64_t needInteger(std::string_view& text) {
  skipBlanks(text);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A number that does not fit is an error too, so overflow throws instead of wrapping.
  if (error != std::errc()) throw RangeException("expected a 64-bit integer");
  text.remove_prefix(end - text.data());
  return number;
}

bool needBool(std::string_view& text) {
  const int64_t number = needInteger(text);
  if (number != 0 && number != 1) throw RangeException("expected 0 or 1");
  return number == 1;
}

}  // namespace Vek
