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
  initializedIs(true);
  for (const auto& [vlanId, type] : primaryVlanState_->secondaryVlan()) handleSecondaryVlan(vlanId);
}

bool PrimaryVlanSm::hasSecondary(VlanId secondaryVlan) const {
  return primaryVlanState_->secondaryVlan(secondaryVlan) != Bridging::VlanType::normal;
}

void PrimaryVlanSm::handleSecondaryVlan(VlanId secondaryVlan) {
  FAST_TRACE(8, "PrimaryVlanSm::handleSecondaryVlan(", secondaryVlan, ")");
  VEK_ASSERT(initialized());
  const auto primary = parent_->findVlan(primaryVlan());
  const auto secondary = parent_->findVlan(secondaryVlan);
  const bool joined = hasSecondary(secondaryVlan) && primary && secondary;
  if (joined) {
    parent_->config()->vidToFidMapIs(secondaryVlan, primaryVlan());
  } else {
    // The VLAN goes back to the FID that the command line gives it, if any.
    parent_->handleVidToFidMap(secondaryVlan);
  }
  parent_->doSyncCpuPort(secondaryVlan);

  for (const auto& [intfId, port] : parent_->switchIntfSm()) {
    if (!port->isSwitched()) continue;
    if (primary) {
      port->doSyncSingleVlan(*primary);
      if (port->mapsPrivateVlans()) updateEgressMapping(*port, secondaryVlan);
    }
    if (secondary) port->doSyncSingleVlan(*secondary);
  }
}

void PrimaryVlanSm::updateEgressMapping(SwitchIntfSm& port, VlanId secondaryVlan) {
  const Bridging::VlanXlateKey key(primaryVlan());
  if (port.switchIntfConfig()->egressVlanXlate().contains(key)) return;
  Bridging::SwitchIntfConfig& out = *port.switchIntfConfigOut();
  if (hasSecondary(secondaryVlan)) {
    const VlanId smallest(parent_->getMinSecondaryVlanId(primaryVlan()));
    FAST_TRACE(8, "Add egress mapping from  ", primaryVlan(), " to ", smallest);
    out.egressVlanXlateIs(key, {.vlanId = smallest});
  } else if (out.egressVlanXlate(key) == Bridging::VlanXlateMapping{.vlanId = secondaryVlan}) {
    FAST_TRACE(8, "Delete egress mapping from ", primaryVlan(), " to ", secondaryVlan);
    out.egressVlanXlateDel(key);
    port.doAddPrivateVlanMapping(primaryVlan());
  }
}

}  // namespace Orvo
