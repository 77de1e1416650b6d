#pragma once

// Fatal assertions, for the agent's own invariants. They are checked in every build.

#define VEK_FAIL(text) ::Vek::assertionFailed(__FILE__, __LINE__, __PRETTY_FUNCTION__, text)
#define VEK_ASSERT_TEXT(condition, text) (static_cast<bool>(condition) ? void() : VEK_FAIL(text))
#define VEK_ASSERT(condition) VEK_ASSERT_TEXT(condition, #condition)

namespace Vek {

// Prints one line on standard error and aborts.
[[noreturn, gnu::cold]] void assertionFailed(const char* file, int line, const char* function,
                                             const char* text);

}  // namespace Vek
