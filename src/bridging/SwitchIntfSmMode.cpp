// A port's effective mode and native VLAN, which for a routed port is its internal VLAN.

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

// Works out a port's mode and native VLAN together and writes them as one pair. A port enabled as
// a switchport takes both from its configuration, while a disabled one is routed and may take an
// internal VLAN through the parent. Working out the pair thus has side effects, as it can create
// or delete an internal VLAN. Changes of the interface's state and forwarding model lead back to
// the same evaluation.
VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::noVlan;
using Bridging::SwitchportMode;
using Bridging::VlanIdOrNone;
using ConfiguredMode = Bridging::Input::SwitchportMode;

Bridging::SwitchportModeAndNativeVlan SwitchIntfSm::switchportModeAndNativeVlan() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8, switchIntfConfig_->enabled(), " ", switchIntfConfig_->switchportMode());
  if (!switchIntfConfig_->enabled()) {
    const VlanIdOrNone native = routedNativeVlan();
    FAST_TRACE(8, "newVlanId", native);
    return {SwitchportMode::routed, native};
  }
  // A port that is now switched gives up what it held as a routed one. This also runs for a port
  // that was switched before, and then finds no internal VLAN to delete.
  releaseInternalVlan();
  parent_->forgetRoutedPort(intfId_);
  // The cast relies on both enumerations giving the same mode the same value.
  return {static_cast<SwitchportMode>(switchIntfConfig_->switchportMode()), switchedNativeVlan()};
}

VlanIdOrNone SwitchIntfSm::wantedNativeVlan() const {
  switch (switchIntfConfig_->switchportMode()) {
    case ConfiguredMode::access:
    case ConfiguredMode::dot1qTunnel:
      return switchIntfConfig_->accessVlan();
    case ConfiguredMode::trunk:
      return switchIntfConfig_->trunkNativeVlan();
    case ConfiguredMode::tap:
    case ConfiguredMode::tool:
      return noVlan;
  }
  VEK_FAIL("false && \"unknown mode\"");
}

VlanIdOrNone SwitchIntfSm::switchedNativeVlan() const {
  // Tap and tool are answered first, because wantedNativeVlan() returns noVlan for them. Their
  // VLAN is not checked for existence.
  if (isConfiguredAs(ConfiguredMode::tap)) return switchIntfConfig_->tapNativeVlan();
  if (isConfiguredAs(ConfiguredMode::tool)) return Bridging::defaultVlan;
  // With access VLAN 10, the result is noVlan while VLAN 10 does not exist, and 10 when evaluated
  // again after it has been created.
  const VlanIdOrNone wanted = wantedNativeVlan();
  if (wanted == noVlan) return wanted;
  // A routed port's internal VLAN is none of a switched port's, whatever its id.
  if (const auto vlan = parent_->findVlan(wanted); vlan && !vlan->internal()) return wanted;
  FAST_TRACE(2, "Returning vlan 0 as ", wanted, " does not exist");
  return noVlan;
}

VlanIdOrNone SwitchIntfSm::routedNativeVlan() {
  // An id already held is kept without asking whether it is still wanted; to lose it, the port has
  // to go through releaseInternalVlan().
  if (const VlanIdOrNone held = parent_->internalVlanId(intfId_)) return held;
  if (!wantsInternalVlan()) return noVlan;

  // A claim from before this start that is no longer good gives way to a new id.
  VlanIdOrNone native = parent_->takeStartupInternalVlanId(intfId_);
  if (native == noVlan) native = parent_->allocateInternalVlanId();
  // With no id to be had, the port is recorded with the time and stays routed with noVlan, the
  // state in which handleNoInternalVlanRecovered() tries again.
  if (native == noVlan) {
    parent_->noInternalVlanIdCauseStatus()->intfStatusIs(intfId_, Vek::now());
  } else {
    parent_->createRoutedPortVlanConfig(Bridging::VlanId(native), intfId_);
  }
  return native;
}

void SwitchIntfSm::updateSwitchportModeAndNativeVlan() {
  switchIntfConfigOut_->switchportModeAndNativeVlanIs(switchportModeAndNativeVlan());
}

void SwitchIntfSm::doSyncSwitchportModeAndNativeVlan() {
  // Read before the update overwrites it. Without it the VLAN just left would not be synced, and
  // the port could remain a member there.
  const VlanIdOrNone formerNative = nativeVlan();
  FAST_TRACE(3, "before ", mode(), " ", formerNative);
  updateSwitchportModeAndNativeVlan();
  FAST_TRACE(3, "after ", mode(), " ", nativeVlan());
  doComputeAsymVlans();
  maybeSyncOneVlan(formerNative);
  maybeSyncOneVlan(nativeVlan());
}

// Does nothing for a port that holds no internal VLAN, so callers need not ask first.
void SwitchIntfSm::releaseInternalVlan() {
  const VlanIdOrNone held = parent_->internalVlanId(intfId_);
  if (held == noVlan) return;
  FAST_TRACE(8, "deleting routed port vlan config for ", intfId_);
  deleteRoutedPortVlanConfig(parent_, intfId_, Bridging::VlanId(held));
}

void SwitchIntfSm::handleEnabledStateLocal() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  if (mode() != SwitchportMode::routed) return;
  // The release has to come first. handleEnabled() then finds no id held and none wanted, and
  // writes noVlan; otherwise routedNativeVlan() would return the held id again.
  if (!ethIntfConfig_->enabled()) releaseInternalVlan();
  handleEnabled();
}

// A missing Ethernet configuration or status counts as not wanting one.
bool SwitchIntfSm::wantsInternalVlan() const {
  return !switchIntfConfig_->enabled() && ethIntfConfig_ && ethIntfConfig_->enabled() && ethIntfStatus_ &&
         ethIntfStatus_->forwardingModel() == Interface::ForwardingModel::routed;
}

void SwitchIntfSm::handleNoInternalVlanRecovered() {
  FAST_TRACE(8);
  // initialized() is tested first, because mode() and nativeVlan() read an output entry that does
  // not exist before.
  if (!initialized() || mode() != SwitchportMode::routed || nativeVlan() != noVlan) return;
  doSyncSwitchportModeAndNativeVlan();
}

void SwitchIntfSm::handleEthIntfForwardingModel() {
  FAST_TRACE(8);
  if (!ethIntfStatus_) return;
  if (ethIntfStatus_->forwardingModel() != Interface::ForwardingModel::routed) {
    releaseInternalVlan();
  } else if (mode() == SwitchportMode::routed) {
    // The port may have been evaluated with noVlan before the interface turned to routing; this
    // gives it an internal VLAN if it now wants one.
    doSyncSwitchportModeAndNativeVlan();
  }
}

}  // namespace Orvo
