#pragma once

#include <string>
#include <string_view>

// What assertions, traces and log messages share.
namespace Vek {

// Writes `text` on standard error as one line, in one write. Leaves errno alone.
void printDiagnostic(std::string_view text);

// Appends `text` with its control characters as "\x0a", so that outside data cannot forge a line.
void appendPrintable(std::string& out, std::string_view text);

std::string_view baseName(std::string_view path);

// "Orvo::Agent::doInit" for the compiler's "virtual void Orvo::Agent::doInit()". A lambda goes by the
// name of the operation that it stands in.
std::string operationName(std::string_view signature);

}  // namespace Vek
