#pragma once

#include <vector>

#include "model/Stage.h"
#include "services/CAgent.h"
#include "vek/Machine.h"

namespace AgentBase {

// Takes an agent through the stages that it waits for, in the order in which it named them. Each stage
// starts from the event loop once the one before is complete.
class StagesHelper : public Vek::Machine {
 public:
  StagesHelper(Vek::String8 stageClass, Vek::PtrConst<Stage::Status> stageStatus,
               Vek::PtrConst<Stage::ProgressDir> progressDir, Vek::Ptr<Stage::AgentConfig> agentConfig,
               CAgent* agent);

  void waitForStage(const Vek::String8& stage);
  // Counts only for the stage that is under way.
  void doStageComplete(const Vek::String8& stage);

 private:
  void startNextStage();
  void forgetStagesOfEarlierBoots();

  Vek::String8 stageClass_;
  Vek::PtrConst<Stage::Status> stageStatus_;
  Vek::PtrConst<Stage::ProgressDir> progressDir_;
  Vek::Ptr<Stage::AgentConfig> agentConfig_;
  CAgent* agent_;
  std::vector<Vek::String8> stages_;
  size_t started_ = 0;
  size_t completed_ = 0;
  Vek::ClockReactor clock_{this};
};

}  // namespace AgentBase
