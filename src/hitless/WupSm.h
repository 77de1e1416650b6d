#pragma once

#include "model/Errdisable.h"
#include "model/Orvo.h"
#include "services/StagesHelper.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;

// Reports the boot stages of a hitless reload: two of them once the agent's queues have drained or the time
// is up, the third at once. A while after the third it releases the ports that were shut down for the reload.
class WupSm : public Vek::Machine {
  VEK_INPUT(OrvoWupState, wupState);
  VEK_STATE(Vek::Ptr<AgentBase::StagesHelper>, bootStagesHelper);
  VEK_STATE(Vek::Seconds, startTime);  // 0 while no check is running.
  VEK_STATE(Vek::Seconds, retryInterval, 0.5);
  VEK_STATE(Vek::Seconds, maxProcessTime, 55);
  VEK_STATE(Vek::Ptr<Errdisable::CauseStatus>, reloadDownErrdisableCauseStatus);
  VEK_STATE(uint32_t, downLinksUpdateTimeout, 120);

  WupSm(const Vek::Ptr<OrvoWupState>& wupState, Vek::Ptr<AgentBase::StagesHelper> bootStagesHelper,
        const Vek::PtrConst<Vek::Clock>& clock,
        Vek::Ptr<Errdisable::CauseStatus> reloadDownErrdisableCauseStatus, Agent* orvoAgent);

 private:
  void handleValidateOrvoState();
  void handleClock();
  bool verifyInitDone() const;
  bool backlogQsEmpty() const;
  void handleComplete();

  void handleDownLinksUpdate();
  void handleDownLinksUpdateTimer();

  Vek::ClockReactor clock_{this};
  Vek::ClockReactor downLinksUpdateTimer_{this};
  Agent* orvoAgent_;
};

Vek::Ptr<WupSm> wupSmFactory(const Vek::Ptr<OrvoWupState>& wupState,
                             const Vek::Ptr<AgentBase::StagesHelper>& bootStagesHelper,
                             const Vek::PtrConst<Vek::Clock>& clock,
                             const Vek::Ptr<Errdisable::CauseStatus>& reloadDownErrdisableCauseStatus,
                             Agent* orvoAgent);

}  // namespace Orvo
