// nimbit-dump FILE: prints the records of a fast-trace file, oldest first, one a line.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "nimbit/Reader.h"
#include "vek/Diagnostics.h"

namespace {

constexpr int refusedStatus = 2;
constexpr const char* usage = "usage: nimbit-dump FILE";

int refuse(const std::string& reason) {
  Vek::printDiagnostic("nimbit-dump: " + reason);
  return refusedStatus;
}

int dump(const std::string& path) {
  try {
    for (const Nimbit::Record& record : Nimbit::Reader(path).records()) std::puts(record.line().c_str());
  } catch (const std::exception& error) {
    // Whatever reading throws becomes one diagnostic with the file's name, and status 2.
    return refuse(path + ": " + error.what());
  }
  // puts() may only fill a buffer, so a full disk can show first at the flush; ferror() catches a
  // write that failed before.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return refuse(std::string("standard output: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return refuse(usage);
  const std::string argument = argv[1];
  // A file that bears one of these names can still be given as ./--help.
  if (argument != "--help" && argument != "-h") return dump(argument);
  std::puts(usage);
  return 0;
}
