/*
 * Gives the agent its registration and factory, the switch between standby and active, and two
 * helpers for the machines built elsewhere.
 */
#include "agent/Agent.h"

#include "model/BridgingInput.h"
#include "vek/Reflection.h"

VEK_REGISTER(Orvo::Agent);

namespace Orvo {

Vek::Ptr<Agent> agentFactory(Vek::Name name) { return Vek::make<Agent>(std::move(name)); }

void Agent::standbyModeIs(bool standbyMode) {
  // Only a change gets through. The value starts as false, so doMountsComplete calls
  // handleStandbyMode itself.
  if (standbyMode == standbyMode_) return;
  standbyMode_ = standbyMode;
  handleStandbyMode();
}

Vek::PtrConst<Bridging::Input::CliConfig> Agent::cliInput() const {
  return mounted<Bridging::Input::CliConfig>("bridging/input/config/cli");
}

Vek::Ptr<ErrdisableLib::CauseAgentSM> Agent::newCauseSm(const Vek::String8& cause,
                                                        const Vek::Ptr<Errdisable::CauseStatus>& status) {
  // The status may be null, as for "test".
  return ErrdisableLib::CauseSMInit(this, entityManager(), cause, cause, status, nullptr, nullptr);
}

}  // namespace Orvo
