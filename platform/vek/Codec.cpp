#include "vek/Codec.h"

#include <algorithm>
#include <charconv>

namespace Vek {
namespace {

bool isControl(char c) { return static_cast<unsigned char>(c) < ' '; }
bool needsEscape(char c) { return c == '"' || c == '\\' || isControl(c); }

}  // namespace

void escapeJson(std::string& out, size_t start) {
  if (std::none_of(out.data() + start, out.data() + out.size(), [](char c) { return needsEscape(c); })) {
    return;
  }
  constexpr std::string_view hexDigits = "0123456789abcdef";
  const std::string text = out.substr(start);
  out.resize(start);
  for (const char c : text) {
    if (isControl(c)) {
      out += "\\u00";
      out += hexDigits[c / 16];
      out += hexDigits[c % 16];
      continue;
    }
    if (needsEscape(c)) out += '\\';
    out += c;
  }
}

void appendJsonString(std::string& out, std::string_view text) { appendJson(out, text); }

void appendJsonNumber(std::string& out, double number) {
  char digits[32];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

int64_t parseIntegerKey(std::string_view text) {
  int64_t number = 0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  if (valueToStrep(number) != text) throw RangeException("expected a whole number as the key");
  return number;
}

}  // namespace Vek
