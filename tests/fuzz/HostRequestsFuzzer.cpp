// Any bytes as the host's input, to a fresh agent: every line gets one line of JSON, and nothing ends the
// process.

#include <cstdlib>
#include <sstream>

#include "host/RequestHandler.h"
#include "support/Isolation.h"
#include "support/Switch.h"
#include "vek/Assert.h"

namespace {

using Testing::Json;

// Every wake-up on the way runs, and a retry takes real time.
constexpr double longestAdvance = 2;

bool isLeftOut(const std::string& line) {
  // The agent is meant to exit when this changes.
  if (line.find("defaultSwitchportMode") != line.npos) return true;
  const Json request = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  return request.contains("@advance") && request["@advance"].is_number() &&
         request["@advance"] > longestAdvance;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  Testing::isolate();
  setenv("NIMBIT_DISABLE", "", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Testing::Switch sw;
  Host::RequestHandler handler(sw.runtime());
  std::istringstream lines(std::string(data, data + size));
  for (std::string line; std::getline(lines, line);) {
    if (isLeftOut(line)) continue;
    const std::string answer = handler.answer(line);
    VEK_ASSERT(Json::accept(answer) && answer.find('\n') == answer.npos);
    sw.turn();
  }
  return 0;
}
