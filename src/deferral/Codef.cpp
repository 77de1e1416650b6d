/*
 * Asks the agent about its attribute log; a null agent counts as ready.
 */
#include "deferral/Codef.h"

#include "agent/Agent.h"

namespace Orvo {

bool isAttrLogReady(Agent* orvoAgent) { return !orvoAgent || orvoAgent->isAttrLogReady(); }

}  // namespace Orvo
