// A subinterface's operational status, and whether the hardware is to program it.

#include "subintf/VekSubIntfConfig.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SubIntfSm");

namespace Orvo {

using Interface::IntfOperStatus;

// Publishes the decision in three steps: the programming request, the place in the wait queue,
// then the status itself. A standby writes none of them. The status entry is dereferenced without
// a check, so callers must have it in place.
void SubIntfSm::VekSubIntfConfig::doSetOperStatus() {
  FAST_TRACE(8, "doSetOperStatus(", intfId(), ")");
  if (subIntfSm_->isStandbyMode()) return;
  const Decision decision = decideOperStatus();
  Interface::SubIntfStatus& status = *subIntfStatus();
  status.programInHwIs(decision.programInHw);
  // A decision that asks nothing of the hardware leaves the queue as it is. With a request, the
  // subinterface waits until the decision is up.
  if (decision.programInHw) waitsForHardwareIs(decision.operStatus != IntfOperStatus::up);
  TRACE(0, status.operStatusChange(), "subIntfStatus- operStatusChange()");
  status.doChangeOperStatus(decision.operStatus);
  TRACE(0, status.operStatusChange(), "subIntfStatus- operStatusChange()");
}

// The first check that fails decides.
auto SubIntfSm::VekSubIntfConfig::decideOperStatus() const -> Decision {
  // The order matters when several checks fail: a disabled subinterface with a duplicate VLAN id
  // is down, not dormant.
  if (!config()->enabled()) {
    FAST_TRACE(1, intfId(), " is not enabled");
    return {IntfOperStatus::down};
  }
  if (subIntfSm_->bridgingConfig()->bridgeMacAddr().isZero()) {
    FAST_TRACE(1, "bridge mac addr is zero");
    return {IntfOperStatus::down};
  }
  // This tests the id under which the parent counts it, not the configured one, so a configured
  // 100 that is not counted yet still gives lowerLayerDown.
  if (curVlanId() == 0) {
    FAST_TRACE(1, "vlanId is not configured.  vlanId=", config()->vlanId());
    return {IntfOperStatus::lowerLayerDown};
  }
  if (invalidCfg()) {
    FAST_TRACE(1, "Invalid config.  Duplicate vlanId=", config()->vlanId());
    return {IntfOperStatus::dormant};
  }
  if (config()->encapType() != Interface::SubIntfEncapType::dot1q) {
    FAST_TRACE(1, "encapType is not set.  encapType=", config()->encapType());
    return {IntfOperStatus::lowerLayerDown};
  }
  const auto parentIntfStatus = getParentIntfStatus();
  if (!parentIntfStatus) {
    FAST_TRACE(1, "parent intf status is missing");
    return {IntfOperStatus::lowerLayerDown};
  }
  if (parentIntfStatus->operStatus() != IntfOperStatus::up) {
    FAST_TRACE(1, "parent intf operationally down");
    return {IntfOperStatus::lowerLayerDown};
  }
  if (parentIntfStatus->forwardingModel() != Interface::ForwardingModel::routed) {
    FAST_TRACE(1, "parent intf not in routed forwarding model");
    return {IntfOperStatus::dormant};
  }
  if (!subIntfHwStatus() || !subIntfHwStatus()->hardwareSuccess()) {
    FAST_TRACE(1, "hardware programming for the subinterface was not successful");
    // The request goes out while the status is still dormant. If it waited for success it would
    // never be made, since success is what this check waits for.
    return {.operStatus = IntfOperStatus::dormant, .programInHw = true};
  }
  return {.operStatus = IntfOperStatus::up, .programInHw = true};
}

Vek::PtrConst<Interface::IntfStatus> SubIntfSm::VekSubIntfConfig::getParentIntfStatus() const {
  // A missing directory and a missing entry both give null, which the caller turns into
  // lowerLayerDown.
  const Interface::AllIntfStatusDir* statuses = subIntfSm_->allIntfStatusDir();
  return statuses ? statuses->intfStatus(parentIntfId()) : nullptr;
}

// One that is no longer set up asks nothing of the hardware, and its status no longer claims a state.
void SubIntfSm::VekSubIntfConfig::doClearOperStatus() {
  // Leaving the queue comes before the return below, so that a boot stage does not go on waiting
  // for a subinterface on a standby or without a status entry.
  waitsForHardwareIs(false);
  if (subIntfSm_->isStandbyMode() || !subIntfStatus()) return;
  subIntfStatus()->programInHwIs(false);
  subIntfStatus()->doChangeOperStatus(IntfOperStatus::unknown);
}

// After a hitless reload, a boot stage waits for the subinterfaces that the hardware has yet to program.
void SubIntfSm::VekSubIntfConfig::waitsForHardwareIs(bool waits) {
  OrvoWupState* wupState = subIntfSm_->wupState();
  if (!wupState) return;
  if (waits) {
    TRACE(1, "Enq intf ", intfId(), " to subIntfWaitQ");
    wupState->subIntfWaitQIs(intfId(), true);
  } else {
    TRACE(1, "Deq intf ", intfId(), " from subIntfWaitQ");
    wupState->subIntfWaitQDel(intfId());
  }
}

}  // namespace Orvo
