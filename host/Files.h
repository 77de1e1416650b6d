#pragma once

#include <string>
#include <string_view>

namespace Host {

// Waits for room if need be. False after a failure, which errno names.
bool writeAll(int descriptor, std::string_view bytes);
// The same, and what was not written is left in `rest`.
bool writeRest(int descriptor, std::string_view& rest);

// Throws Refusal.
std::string readFile(const std::string& path);

// Keeps a standard descriptor that is closed from being given to a file or a socket. Using it still fails.
void reserveStandardDescriptors();

}  // namespace Host
