/*
 * Brings VLANs and ports into line when a secondary joins or leaves a primary VLAN. Secondaries
 * present at construction and those that change later take the same path: first the secondary's
 * filtering database mapping and CPU port, then the translation and memberships of each port.
 */
#include "bridging/PrimaryVlanSm.h"

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;
using PrivateVlanLib::PrimaryVlanState;

PrimaryVlanSm::PrimaryVlanSm(const Vek::PtrConst<PrimaryVlanState>& primaryVlanState,
                             BridgingConfigSm* parent)
    : parent_(parent) {
  primaryVlanState_.watch(primaryVlanState).on(PrimaryVlanState::onSecondaryVlan, [this](VlanId vlanId) {
    handleSecondaryVlan(vlanId);
  });
  handleInitialized();
}

void PrimaryVlanSm::handleInitialized() {
  FAST_TRACE(8, "PrimaryVlanSm::handleInitialized(", primaryVlan(), ")");
  // Set before the loop, because handleSecondaryVlan() asserts it.
  initializedIs(true);
  for (const auto& [vlanId, type] : primaryVlanState_->secondaryVlan()) handleSecondaryVlan(vlanId);
}

bool PrimaryVlanSm::hasSecondary(VlanId secondaryVlan) const {
  return primaryVlanState_->secondaryVlan(secondaryVlan) != Bridging::VlanType::normal;
}

// Serves additions and removals alike, as it does not ask which of them happened.
void PrimaryVlanSm::handleSecondaryVlan(VlanId secondaryVlan) {
  FAST_TRACE(8, "PrimaryVlanSm::handleSecondaryVlan(", secondaryVlan, ")");
  VEK_ASSERT(initialized());
  const auto primary = parent_->findVlan(primaryVlan());
  const auto secondary = parent_->findVlan(secondaryVlan);
  parent_->handleVidToFidMap(secondaryVlan);
  parent_->doSyncCpuPort(secondaryVlan);

  for (const auto& [intfId, port] : parent_->switchIntfSm()) {
    // A routed port keeps its translations too, ready for when it is switched again.
    port->doSyncPrivateVlanMapping(primaryVlan());
    if (!port->isSwitched()) continue;
    // Both VLANs are synced, since an access port in one may also carry the other. Either may be
    // missing, and is then skipped.
    if (primary) port->doSyncSingleVlan(*primary);
    if (secondary) port->doSyncSingleVlan(*secondary);
  }
}

}  // namespace Orvo
