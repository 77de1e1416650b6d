/*
 * Formats a trace's pieces as text, undoing the packing of each value into 64 bits according to
 * its kind.
 */
#include "vek/TraceValue.h"

#include <charconv>
#include <cstring>

#include "vek/Digits.h"

namespace Vek {
namespace {

// The shortest text that reads back as the same double has at most 24 characters, so the buffer
// suffices.
void appendReal(std::string& out, double number) {
  char digits[32];
  out.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

Lanx::EthAddr ethAddrOf(uint64_t number) {
  Lanx::EthAddr::Bytes bytes;
  // Fills from the last byte back, so 0x0102 ends in the bytes 1 and 2, after zeros.
  for (size_t i = bytes.size(); i-- > 0; number >>= 8) bytes[i] = static_cast<uint8_t>(number);
  return Lanx::EthAddr(bytes);
}

}  // namespace

void TraceValue::appendTo(std::string& out) const {
  // Enums and wrapped numbers keep a numeric kind for records, yet print their own text here, so
  // this comes before the switch.
  if (print_) return print_(data_, out);
  switch (kind_) {
    case Kind::text:
    case Kind::object:
      out += text();
      return;
    case Kind::signedNumber:
      return appendDigits(out, static_cast<int64_t>(bits_));
    case Kind::unsignedNumber:
      return appendDigits(out, bits_);
    case Kind::hexNumber:
      return appendDigits(out, bits_, 16);
    case Kind::realNumber:
      return appendReal(out, std::bit_cast<double>(bits_));
    case Kind::errorNumber:
      out += std::strerror(static_cast<int>(bits_));
      return;
    case Kind::intfId:
      return Lanx::u32ToIntfId(static_cast<uint32_t>(bits_)).appendTo(out);
    case Kind::ethAddr:
      return ethAddrOf(bits_).appendTo(out);
  }
}

}  // namespace Vek
