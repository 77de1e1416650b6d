/*
 * Derives the agent's standby flag from the redundancy status. A mode change, a replaced status
 * object and construction itself all lead to the same full recomputation, so no earlier state is
 * kept.
 */
#include "agent/EntityManagerReactor.h"

#include "agent/Agent.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("OrvoAgent");

namespace Orvo {

using Redundancy::RedundancyStatus;

EntityManagerReactor::EntityManagerReactor(const Vek::PtrConst<RedundancyStatus>& redundancyStatus,
                                           Agent* orvoAgent)
    : orvoAgent_(orvoAgent) {
  redundancyStatus_.watch(redundancyStatus)
      .on(RedundancyStatus::onMode, [this] { handleRedundancyStatus(); })
      .onReplaced([this] { handleRedundancyStatus(); });
  handleRedundancyStatus();
}

void EntityManagerReactor::handleRedundancyStatus() {
  FAST_TRACE(8, "EntityManagerReactor::handleRedundancyStatus");
  const RedundancyStatus* status = redundancyStatus();
  // A missing status or a protocol other than stateful gives false; under stateful, every mode
  // except active gives true.
  orvoAgent_->standbyModeIs(status && status->protocol() == Redundancy::RedundancyProtocol::stateful &&
                            status->mode() != Redundancy::RedundancyMode::active);
}

}  // namespace Orvo
