#pragma once

#include "model/Redundancy.h"
#include "vek/Machine.h"

namespace Orvo {

class Agent;

// Keeps the agent's standby flag in step with the redundancy status of its supervisor.
class EntityManagerReactor : public Vek::Machine {
  VEK_INPUT(const Redundancy::RedundancyStatus, redundancyStatus);

  EntityManagerReactor(const Vek::PtrConst<Redundancy::RedundancyStatus>& redundancyStatus, Agent* orvoAgent);

 private:
  void handleRedundancyStatus();

  Agent* orvoAgent_;
};

}  // namespace Orvo
