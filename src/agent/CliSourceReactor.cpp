#include "agent/CliSourceReactor.h"

#include "agent/Agent.h"
#include "vek/Diagnostics.h"

namespace Orvo {

CliSourceReactor::CliSourceReactor(const Vek::PtrConst<Vek::Dir>& inputDir, Agent* orvoAgent) {
  inputDir_.watch(inputDir).onDeferred(Vek::Dir::onEntityPtr,
                                       [orvoAgent](const Vek::Name&) { orvoAgent->handleStandbyMode(); });
  Vek::printDiagnostic(std::string("Orvo: the takeover waits: ") + advice);
}

}  // namespace Orvo
