/*
 * Converts Ethernet addresses between six bytes and fixed-width text, reading strictly by position
 * and writing lower case.
 */
#include "lanx/EthAddr.h"

#include <charconv>

#include "vek/Errors.h"

namespace Lanx {
namespace {

constexpr size_t textLength = sizeof "02:00:00:00:00:01" - 1;
constexpr size_t textPerByte = 3;

bool parse(std::string_view text, EthAddr::Bytes& bytes) {
  if (text.size() != textLength) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* digits = &text[i * textPerByte];
    if (i > 0 && digits[-1] != ':') return false;
    // Comparing the end pointer demands two hex digits: for "2:" or "0x" it stops one short. Two
    // digits cannot overflow a byte, so the error code would add nothing.
    if (std::from_chars(digits, digits + 2, bytes[i], 16).ptr != digits + 2) return false;
  }
  return true;
}

}  // namespace

EthAddr::EthAddr(std::string_view text) {
  if (!parse(text, bytes_)) throw Vek::RangeException("not an Ethernet address such as 02:00:00:00:00:01");
}

void EthAddr::appendTo(std::string& out) const {
  constexpr std::string_view hexDigits = "0123456789abcdef";
  // The loop writes a colon after the last byte too, 18 characters in all; the append takes 17 and
  // so drops it.
  char text[textLength + 1];
  char* next = text;
  for (const uint8_t byte : bytes_) {
    *next++ = hexDigits[byte / 16];
    *next++ = hexDigits[byte % 16];
    *next++ = ':';
  }
  out.append(text, textLength);
}

std::string EthAddr::stringValue() const {
  std::string text;
  appendTo(text);
  return text;
}

}  // namespace Lanx
