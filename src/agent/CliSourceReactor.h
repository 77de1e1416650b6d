#pragma once

#include "vek/Dir.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;

// Exists while a takeover waits for the command-line source, without which there can be no bridging.
class CliSourceReactor : public Vek::Machine {
  VEK_INPUT(const Vek::Dir, inputDir);

  static constexpr const char* advice =
      R"(cliInput: there is no "cli" source; add {"bridging/input/config/cli": {"@type": "Bridging::Input::CliConfig"}})";

  CliSourceReactor(const Vek::PtrConst<Vek::Dir>& inputDir, Agent* orvoAgent);
};

}  // namespace Orvo
