#pragma once

#include <string>

#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;

// Exists while a takeover waits for the command-line source, without which there can be no bridging.
class CliSourceReactor : public Vek::Machine {
  VEK_INPUT(const Vek::Dir, inputDir);

  CliSourceReactor(const Vek::PtrConst<Vek::Dir>& inputDir, Agent* orvoAgent);

  // What the sources lack, and the patch that mends it.
  static std::string advice(const Vek::Dir& inputDir);
};

}  // namespace Orvo
