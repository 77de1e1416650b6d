/*
 * Handles the boot stages: registerBootStages says which ones the agent waits for, and doStage is
 * called when one arrives. Two stages are completed here at once. The three of a hitless start are
 * only noted in wupState, which wupSm works on together with the stage helper.
 */
#include "agent/Agent.h"
#include "hitless/BootStages.h"
#include "model/Orvo.h"
#include "services/StagesHelper.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {

void Agent::registerBootStages() {
  bootStagesHelperIs(BootStages::stageClass, mountedInCell<Stage::Status>("stage/boot/status"),
                     mountedInCell<Stage::ProgressDir>("stage/boot/progress"),
                     mountedInCell<Stage::AgentConfig>("stage/boot/config/inputDir/Orvo"), this);
  bootStagesHelper()->waitForStage(BootStages::networkAgent);
  bootStagesHelper()->waitForStage(BootStages::errdisableStatusUpdate);
}

void Agent::doStage(const Vek::String8& stageClass, const Vek::String8& stage) {
  FAST_TRACE(8, "Agent::doStage stageClass ", stageClass, " stage ", stage);
  if (stageClass != BootStages::stageClass) return;

  if (stage == BootStages::networkAgent) {
    bootStagesHelper()->doStageComplete(stage);
  } else if (stage == BootStages::errdisableStatusUpdate) {
    // A standby supervisor makes no cause machine, yet the stage is completed either way.
    if (!standbyMode()) {
      reloadDownErrdisableCauseSmIs(newCauseSm("hitless-reload-down", reloadDownErrdisableCauseStatus()));
    }
    bootStagesHelper()->doStageComplete(stage);
  } else if (stage == BootStages::orvoStatusUpdate) {
    if (wupState()) wupState()->orvoStatusUpdateIs(true);
  } else if (stage == BootStages::orvoSubIntfUp) {
    if (wupState()) wupState()->orvoSubIntfUpIs(true);
  } else if (stage == BootStages::downLinksUpdate) {
    if (wupState()) wupState()->orvoDownLinksUpdateIs(true);
  } else {
    // A stage that is waited for needs a branch above, or it ends here.
    VEK_FAIL("0");
  }
}

}  // namespace Orvo
