#pragma once

// Readers for the text forms of value types. Each skips the blanks before what it reads, takes that off the
// front of `text`, and throws RangeException when something else stands there.

#include <cstdint>
#include <string_view>

namespace Vek {

// A blank in `token` stands for any number of blanks, or none.
void needString(std::string_view& text, std::string_view token);
// What stands between single quotes.
std::string_view needQuoted(std::string_view& text);
int64_t needInteger(std::string_view& text);
bool needBool(std::string_view& text);

}  // namespace Vek
