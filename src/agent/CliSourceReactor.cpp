/*
 * Watches the input directory and has the agent re-evaluate its standby mode whenever an entry
 * changes, whatever the entry's name. Construction also logs one diagnostic with a ready-made JSON
 * patch.
 */
#include "agent/CliSourceReactor.h"

#include "agent/Agent.h"
#include "model/BridgingInput.h"
#include "vek/Diagnostics.h"
#include "vek/Type.h"

namespace Orvo {

CliSourceReactor::CliSourceReactor(const Vek::PtrConst<Vek::Dir>& inputDir, Agent* orvoAgent) {
  inputDir_.watch(inputDir).onDeferred(Vek::Dir::onEntityPtr,
                                       [orvoAgent](const Vek::Name&) { orvoAgent->handleStandbyMode(); });
  Vek::printDiagnostic("Orvo: the takeover waits: " + advice(*inputDir));
}

// Call this only when "cli" is absent or of another type: an existing entry is reported as wrong
// without its type being compared.
std::string CliSourceReactor::advice(const Vek::Dir& inputDir) {
  const std::string_view wanted = Bridging::Input::CliConfig::staticType().name();
  const std::string patch = R"({"bridging/input/config/cli": {"@type": ")" + std::string(wanted) + R"("}})";
  const Vek::Ptr<Vek::Entity> entry = inputDir.entityPtr("cli");
  if (!entry) return R"(cliInput: there is no "cli" source; add )" + patch;
  return R"(cliInput: the "cli" source is a )" + std::string(entry->fwkType().name()) + ", not a " +
         std::string(wanted) + "; replace it with " + patch;
}

}  // namespace Orvo
