#include "services/StagesHelper.h"

#include <algorithm>

namespace AgentBase {

StagesHelper::StagesHelper(Vek::String8 stageClass, Vek::PtrConst<Stage::Status> stageStatus,
                           Vek::PtrConst<Stage::ProgressDir> progressDir,
                           Vek::Ptr<Stage::AgentConfig> agentConfig, CAgent* agent)
    : stageClass_(std::move(stageClass)),
      stageStatus_(std::move(stageStatus)),
      progressDir_(std::move(progressDir)),
      agentConfig_(std::move(agentConfig)),
      agent_(agent) {
  clock_.onTime(Vek::activityManager().clock(), [this] { startNextStage(); });
}

void StagesHelper::waitForStage(const Vek::String8& stage) {
  stages_.push_back(stage);
  agentConfig_->stageIs(stage, false);
  clock_.timeMinIs(Vek::asSoonAsPossible);
}

void StagesHelper::doStageComplete(const Vek::String8& stage) {
  if (started_ == completed_ || stages_[completed_] != stage) return;
  ++completed_;
  agentConfig_->stageIs(stage, true);
  clock_.timeMinIs(Vek::asSoonAsPossible);
}

void StagesHelper::startNextStage() {
  if (started_ == 0) forgetStagesOfEarlierBoots();
  if (started_ > completed_ || started_ == stages_.size()) return;
  const Vek::String8 stage = stages_[started_++];
  agent_->doStage(stageClass_, stage);
}

void StagesHelper::forgetStagesOfEarlierBoots() {
  for (const auto& [stage, complete] : agentConfig_->stage()) {
    if (std::ranges::find(stages_, stage) == stages_.end()) agentConfig_->stageDel(stage);
  }
}

}  // namespace AgentBase
