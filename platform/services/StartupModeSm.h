#pragma once

#include "model/Agent.h"
#include "vek/Machine.h"

namespace Agent {

// A start-up configuration that demands nothing.
Vek::Ptr<StartupConfig> nullStartupConfigFactory();

// Decides once whether this start is hitless, and keeps the agent's published start-up status in step.
class StartupModeSm : public Vek::Machine {
  VEK_INPUT(const StartupModeConfig, modeConfig);

  StartupModeSm(const Vek::PtrConst<StartupModeConfig>& modeConfig,
                const Vek::Ptr<StartupModeStatus>& modeStatus,
                const Vek::PtrConst<StartupConfig>& startupConfig, Vek::Ptr<StartupStatus> startupStatus);

 private:
  void handleStartupComplete();

  Vek::Ptr<StartupStatus> startupStatus_;
};

}  // namespace Agent
