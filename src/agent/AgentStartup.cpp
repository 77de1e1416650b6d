// What every start does, on an active and on a standby supervisor.

#include <cstdlib>

#include "agent/Agent.h"
#include "agent/CliSourceReactor.h"
#include "agent/EntityManagerReactor.h"
#include "hitless/BootStages.h"
#include "hitless/WupSm.h"
#include "model/BridgingInput.h"
#include "model/Orvo.h"
#include "model/PrivateVlanLib.h"
#include "nimbit/Nimbit.h"
#include "services/DynVlanIntfReactor.h"
#include "services/KernelNetNsInfo.h"
#include "services/StagesHelper.h"
#include "services/StartupModeSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {

// The order is what holds this together. Shared state and the startup mode come first, then the
// active part, then the kernel side, whose kosm both interface machines need. registerBootStages
// makes the helper that prepareHitlessReload uses, and wupState must exist before startSubIntfs
// passes it on.
void Agent::doMountsComplete(Zerith::MountStatus, const Vek::Ptr<Zerith::EntityManager>& entityManager) {
  FAST_TRACE(0, "Agent::doMountsComplete");
  wupStatusIs(mounted<Wup::WupStatus>("wup/hardware/status"));
  openKernelSockets();

  // Gets the redundancy status and this agent before standbyMode() is read for the first time.
  entityManagerReactorIs(redundancyStatus(), this);
  // An active start without the CLI source ends here with advice, before any bridging machine
  // exists. A standby start goes on, and handleStandbyMode waits for the source at takeover.
  if (!standbyMode() && !cliInput()) {
    throw AgentBase::StartupError(CliSourceReactor::advice(*mounted<Vek::Dir>("bridging/input/config")));
  }

  privateVlanLibStateIs("privateVlanLibState");
  netNsCollectionIs("kns");
  decideStartupMode();
  startDynVlanIntfs();
  if (isHitlessStart()) wupStateIs("WupState");

  handleStandbyMode();
  startKernelInformation();
  startVlanIntfs();
  registerBootStages();
  startSubIntfs();

  if (isHitlessStart()) {
    prepareHitlessReload();
  } else if (!standbyMode()) {
    clearReloadDownErrdisables();
  }
  nboAttrLogOutSmIs(Vek::NboAttrLog::top().socketOutSm(entityManager->attrLogName()));
  attrLogCodefInit(entityManager);
  // Asks the redundancy status itself, not standbyMode().
  if (redundancyStatus()->mode() == Redundancy::RedundancyMode::active) mountSharedMemory();
  openFastTraceFile();
}

void Agent::decideStartupMode() {
  startupStatusIs(mounted<::Agent::StartupStatus>(startupStatusPath()));
  // All three must hold: a reload in progress of another type, or no status at all, gives false.
  const bool hitlessReload =
      wupStatus() && wupStatus()->inProgress() && wupStatus()->reloadType() == Wup::ReloadType::hitless;
  startupModeConfigIs(/*forceCurrStartupHitfull=*/false, hitlessReload);
  startupModeStatusIs();
  startupModeSmIs(startupModeConfig(), startupModeStatus(), ::Agent::nullStartupConfigFactory(),
                  startupStatus());
}

void Agent::startDynVlanIntfs() {
  dynVlanIntfListIs("DynVlanIntfListForOrvoAgent");
  dynVlanIntfSmIs(mounted<Vek::Dir>("interface/input/dynvlanintf"),
                  mounted<Vek::Dir>("interface/inputError/dynvlanintf"), dynVlanIntfList(), standbyMode());
}

bool Agent::isHitlessStart() const {
  // Reads the outcome in the status, not the request in the config.
  return startupModeStatus()->startupMode() == ::Agent::StartupMode::hitless;
}

void Agent::prepareHitlessReload() {
  wupSmIs(wupState(), bootStagesHelper(), Vek::activityManager().clock(), reloadDownErrdisableCauseStatus(),
          this);
  bootStagesHelper()->waitForStage(BootStages::orvoStatusUpdate);
  bootStagesHelper()->waitForStage(BootStages::orvoSubIntfUp);
  bootStagesHelper()->waitForStage(BootStages::downLinksUpdate);
  // Set once the machine and its three stages are in place.
  startupModeConfig()->startupCompleteIs(true);
}

void Agent::clearReloadDownErrdisables() {
  if (reloadDownErrdisableCauseStatus()->intfStatus().empty()) return;
  FAST_TRACE(0, "doMountsComplete hitless-reload-down errdisabled interfaces present. Re-enabling.");
  // After an ordinary start nothing will lift these errdisables, so ports left over from an
  // earlier hitless reload are released here.
  reloadDownErrdisableCauseStatus()->intfStatusDelAll();
}

void Agent::openFastTraceFile() {
  if (std::getenv("NIMBIT_DISABLE")) return;
  // For an agent named "Orvo" this gives "Orvo-%d.nmb", or "Orvo.nmb" when NIMBITDIR is set.
  const Vek::String8 fileName = name() + (std::getenv("NIMBITDIR") ? "" : "-%d") + ".nmb";
  Nimbit::initialize(fileName, {400, 400, 400, 400, 10, 400, 400, 400, 400, 400});
}

}  // namespace Orvo
