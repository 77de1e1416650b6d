#include "hitless/WupSm.h"

#include "agent/Agent.h"
#include "hitless/BootStages.h"
#include "vek/Log.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoWup", "OrvoWupSm");

namespace Orvo {
namespace {

constexpr Vek::LogHandle INTF_RELOAD_HITLESS_CONFIG_TIMEOUT{
    .name = "INTF_RELOAD_HITLESS_CONFIG_TIMEOUT",
    .severity = 4,
    .text = "Time out waiting for config to be applied on all interfaces. ",
    .explanation = "This may result in some traffic disruption during reload hitless.",
    .recommendation = Vek::NoActionRequired,
};

}  // namespace

Vek::Ptr<WupSm> wupSmFactory(const Vek::Ptr<OrvoWupState>& wupState,
                             const Vek::Ptr<AgentBase::StagesHelper>& bootStagesHelper,
                             const Vek::PtrConst<Vek::Clock>& clock,
                             const Vek::Ptr<Errdisable::CauseStatus>& reloadDownErrdisableCauseStatus,
                             Agent* orvoAgent) {
  return Vek::make<WupSm>(wupState, bootStagesHelper, clock, reloadDownErrdisableCauseStatus, orvoAgent);
}

WupSm::WupSm(const Vek::Ptr<OrvoWupState>& wupState, Vek::Ptr<AgentBase::StagesHelper> bootStagesHelper,
             const Vek::PtrConst<Vek::Clock>& clock,
             Vek::Ptr<Errdisable::CauseStatus> reloadDownErrdisableCauseStatus, Agent* orvoAgent)
    : bootStagesHelper_(std::move(bootStagesHelper)),
      reloadDownErrdisableCauseStatus_(std::move(reloadDownErrdisableCauseStatus)),
      orvoAgent_(orvoAgent) {
  wupState_.watch(wupState)
      .on(OrvoWupState::onOrvoStatusUpdate, [this] { handleValidateOrvoState(); })
      .on(OrvoWupState::onOrvoSubIntfUp, [this] { handleValidateOrvoState(); })
      .on(OrvoWupState::onOrvoDownLinksUpdate, [this] { handleDownLinksUpdate(); })
      .onReplaced([this] {
        handleValidateOrvoState();
        handleDownLinksUpdate();
      });
  clock_.onTime(clock, [this] { handleClock(); });
  downLinksUpdateTimer_.onTime(Vek::activityManager().clock(), [this] { handleDownLinksUpdateTimer(); });
}

void WupSm::handleValidateOrvoState() {
  if (!wupState()->orvoStatusUpdate() && !wupState()->orvoSubIntfUp()) return;
  VEK_ASSERT(!wupState()->orvoStatusUpdate() || !wupState()->orvoSubIntfUp());
  TRACE(9, "handleValidateOrvoState, ", wupState()->orvoStatusUpdate(), ", ", wupState()->orvoSubIntfUp());

  startTimeIs(Vek::now());
  if (verifyInitDone()) return handleComplete();
  TRACE(5, "Restarting timer for WUP readiness check");
  clock_.timeMinIs(Vek::now() + retryInterval());
}

void WupSm::handleClock() {
  TRACE(9, "handleClock");
  if (startTime() == 0) return;
  if (verifyInitDone()) return handleComplete();

  if (Vek::now() - startTime() > maxProcessTime()) {
    TRACE(5, "Timeout");
    if (INTF_RELOAD_HITLESS_CONFIG_TIMEOUT.okToLog()) INTF_RELOAD_HITLESS_CONFIG_TIMEOUT.log();
    return handleComplete();
  }
  TRACE(5, "Restarting timer for Orvo's Wup readiness");
  clock_.timeMinIs(Vek::now() + retryInterval());
}

bool WupSm::verifyInitDone() const {
  if (wupState()->orvoStatusUpdate() && backlogQsEmpty()) return true;
  if (wupState()->orvoSubIntfUp() && backlogQsEmpty() && wupState()->subIntfWaitQ().empty()) return true;
  TRACE(5, "verifyInitDone subIntWaitQs:", wupState()->subIntfWaitQ().size());
  return false;
}

void WupSm::handleComplete() {
  TRACE(9, "void Orvo::WupSm::handleComplete()");
  if (wupState()->orvoStatusUpdate()) {
    wupState()->orvoStatusUpdateIs(false);
    bootStagesHelper()->doStageComplete(BootStages::orvoStatusUpdate);
  } else if (wupState()->orvoSubIntfUp()) {
    wupState()->orvoSubIntfUpIs(false);
    bootStagesHelper()->doStageComplete(BootStages::orvoSubIntfUp);
  }
  clock_.timeMinIs(Vek::endOfTime);
  startTimeIs(0);
}

void WupSm::handleDownLinksUpdate() {
  if (!wupState()->orvoDownLinksUpdate()) return;
  TRACE(5, "handleDownLinksUpdate Starting downLinksUpdateTimer.");
  downLinksUpdateTimer_.timeMinIs(Vek::now() + downLinksUpdateTimeout());
  bootStagesHelper()->doStageComplete(BootStages::downLinksUpdate);
}

void WupSm::handleDownLinksUpdateTimer() {
  if (!wupState()->orvoDownLinksUpdate()) return;
  TRACE(5, "handleDownLinksUpdateTimer Recovering all hitless-reload-down interfaces.");
  // A standby start has no cause status to give; the agent gets one when it takes over.
  if (!reloadDownErrdisableCauseStatus()) {
    reloadDownErrdisableCauseStatusIs(orvoAgent_->reloadDownErrdisableCauseStatus());
  }
  if (reloadDownErrdisableCauseStatus()) reloadDownErrdisableCauseStatus()->intfStatusDelAll();
  wupState()->orvoDownLinksUpdateIs(false);
}

}  // namespace Orvo
