#include "vek/Assert.h"

#include <cstdlib>
#include <string>

#include "vek/Diagnostics.h"

namespace Vek {

void assertionFailed(const char* file, int line, const char* function, const char* text) {
  printDiagnostic(std::string(baseName(file)) + ':' + std::to_string(line) + ": " + operationName(function) +
                  ": Assertion failed: " + text);
  std::abort();
}

}  // namespace Vek
