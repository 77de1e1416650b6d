#include "services/StartupModeSm.h"

namespace Agent {

Vek::Ptr<StartupConfig> nullStartupConfigFactory() { return Vek::make<StartupConfig>(""); }

StartupModeSm::StartupModeSm(const Vek::PtrConst<StartupModeConfig>& modeConfig,
                             const Vek::Ptr<StartupModeStatus>& modeStatus,
                             const Vek::PtrConst<StartupConfig>& startupConfig,
                             Vek::Ptr<StartupStatus> startupStatus)
    : startupStatus_(std::move(startupStatus)) {
  modeConfig_.watch(modeConfig).on(StartupModeConfig::onStartupComplete, [this] { handleStartupComplete(); });

  const bool forcedHitfull = modeConfig->forceCurrStartupHitfull() || startupConfig->forceHitfull();
  const bool hitless = modeConfig->hitlessReload() && !forcedHitfull;
  modeStatus->startupModeIs(hitless ? StartupMode::hitless : StartupMode::hitfull);
  startupStatus_->startupModeIs(modeStatus->startupMode());
  handleStartupComplete();
}

void StartupModeSm::handleStartupComplete() {
  startupStatus_->startupCompleteIs(modeConfig()->startupComplete());
}

}  // namespace Agent
