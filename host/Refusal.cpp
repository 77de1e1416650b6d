/*
 * Joins the place and the reason of a refusal into one text, and cuts outside text to a length fit
 * for quoting.
 */
#include "host/Refusal.h"

#include <cerrno>
#include <cstring>

#include "vek/Diagnostics.h"

namespace Host {

Refusal::Refusal(std::string_view where, std::string_view what)
    : std::runtime_error(std::string(where) + ": " + std::string(what)) {}

Refusal Refusal::fromErrno(std::string_view where) { return {where, std::strerror(errno)}; }

std::string excerpt(std::string_view text) {
  constexpr size_t longest = 200;
  const auto continuesCharacter = [](char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; };
  // Backs up while the first byte left out continues a character: a two-byte character at 199 and
  // 200 is dropped whole, and length becomes 199.
  size_t length = longest;
  while (length > 0 && length < text.size() && continuesCharacter(text[length])) --length;
  std::string out;
  Vek::appendPrintable(out, text.substr(0, length));
  return length < text.size() ? out + "..." : out;
}

}  // namespace Host
