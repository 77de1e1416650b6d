/*
 * Prints a message as one line, such as "severity 4 NAME: text(explanation recommendation)",
 * through printDiagnostic().
 */
#include "vek/Log.h"

#include <string>

#include "vek/Diagnostics.h"

namespace Vek {

void LogHandle::log() const {
  std::string line = "severity " + std::to_string(severity) + ' ';
  line.append(name).append(": ").append(text);
  printDiagnostic(line.append("(").append(explanation).append(" ").append(recommendation).append(")"));
}

}  // namespace Vek
