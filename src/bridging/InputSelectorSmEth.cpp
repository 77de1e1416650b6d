// The agent's own source, which says of each Ethernet interface only whether it is switched by default.

#include "bridging/InputSelectorSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Lanx::IntfId;

namespace {

bool isBridgeableIntfId(IntfId intfId) {
  return !Lanx::VlanIntfId::isVlanIntfId(intfId) && !Lanx::LoopbackIntfId::isLoopbackIntfId(intfId) &&
         !Lanx::MgmtIntfId::isMgmtIntfId(intfId) && !Lanx::InternalIntfId::isInternalIntfId(intfId) &&
         !Lanx::VxlanTunnelIntfId::isVxlanTunnelIntfId(intfId);
}

}  // namespace

void InputSelectorSm::handleEthIntfConfig() {
  TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [intfId, intfConfig] : ethIntfConfigDir_->intfConfig()) {
    if (isBridgeable(intfId)) doConfigureEthIntf(intfId);
  }
  for (const auto& [intfId, entry] : bridgingInputEth_->switchIntfConfig()) {
    if (!isBridgeable(intfId)) bridgingInputEth_->switchIntfConfigDel(intfId);
  }
}

void InputSelectorSm::handleEthIntfConfig(IntfId intfId) {
  FAST_TRACE(8, "InputSelectorSm::handleEthIntfConfig(", intfId, ")");
  if (isBridgeable(intfId)) {
    doConfigureEthIntf(intfId);
  } else {
    bridgingInputEth_->switchIntfConfigDel(intfId);
  }
}

bool InputSelectorSm::isBridgeable(IntfId intfId) const {
  return ethIntfConfigDir_->intfConfig().contains(intfId) && isBridgeableIntfId(intfId);
}

void InputSelectorSm::doConfigureEthIntf(IntfId intfId) {
  // A new entry is an access port; one that exists keeps its mode.
  const auto entry = bridgingInputEth_->switchIntfConfigIs(intfId);
  entry->enabledIs(bridgingConfig_->defaultSwitchportMode() != Bridging::SwitchportMode::routed);
}

}  // namespace Orvo
