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
  for (const auto& [vlanId, type] : primaryVlanState_->secondaryVlan()) handleSecondaryVlan(vlanId);
}

void PrimaryVlanSm::handleSecondaryVlan(VlanId secondaryVlan) {
  FAST_TRACE(8, "PrimaryVlanSm::handleSecondaryVlan(", secondaryVlan, ")");
  const auto primary = parent_->findVlan(primaryVlan());
  const auto secondary = parent_->findVlan(secondaryVlan);
  const bool member = primaryVlanState_->secondaryVlan(secondaryVlan) != Bridging::VlanType::normal;
  if (member) {
    // Also while either VLAN is away: it comes back with no word from the library, or the secondary leaves.
    parent_->config()->vidToFidMapIs(secondaryVlan, primaryVlan());
  } else {
    parent_->handleVidToFidMap(secondaryVlan);
  }
  if (secondary) parent_->updateCpuPort(*secondary);

  for (const auto& [intfId, port] : parent_->switchIntfSm()) {
    if (!port->isSwitched()) continue;
    if (primary) port->doSyncSingleVlan(*primary);
    if (port->mapsPrivateVlans()) port->doAddPrivateVlanMapping(primaryVlan());
    if (secondary) port->doSyncSingleVlan(*secondary);
  }
}

}  // namespace Orvo
