// The internal VLANs of routed ports: who gets which, who must give one up, and who may try again.

#include "bridging/BridgingConfigSm.h"
#include "bridging/CpuPort.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {
namespace {

using Bridging::noVlan;
using Bridging::SwitchportMode;
using Bridging::VlanId;
using Bridging::VlanIdOrNone;
using Lanx::IntfId;

constexpr Vek::Seconds minErrdisableTime = 10;
constexpr Vek::Seconds recoveryInterval = 10;

// For a port that has lost its Ethernet configuration or status.
void releaseAndResync(BridgingConfigSm* sm, SwitchIntfSm& port, const char* operation) {
  const VlanIdOrNone held = sm->internalVlanId(port.intfId());
  if (held == noVlan) return;
  FAST_TRACE(8, operation, " deleting routed port vlan config for ", port.intfId());
  deleteRoutedPortVlanConfig(sm, port.intfId(), VlanId(held));
  port.doSyncSwitchportModeAndNativeVlan();
}

}  // namespace

// A port that its own source configures as routed keeps its internal VLAN across a restart. Of two that name
// the same one, the first does.
void BridgingConfigSm::findStartupInternalVlans() {
  for (const auto& [intfId, port] : config()->switchIntfConfig()) {
    const auto [mode, nativeVlan] = port->switchportModeAndNativeVlan();
    if (mode != SwitchportMode::routed || nativeVlan == noVlan) continue;
    const auto selected = allSwitchIntfConfigs()->switchIntfConfig(intfId);
    if (!selected || selected->enabled()) continue;
    const auto ethIntfConfig = ethIntfConfigDir()->intfConfig(intfId);
    if (!ethIntfConfig || !ethIntfConfig->enabled()) continue;
    const VlanId vlanId(nativeVlan);
    if (startupRoutedPort_.contains(vlanId)) continue;
    VEK_ASSERT_TEXT(!startupInternalVlanId(intfId), "!startupInternalVlanId( iter->intfId() )");
    startupInternalVlanIdIs(intfId, vlanId);
    startupRoutedPortIs(vlanId, intfId);
  }
}

// Every port has had its first evaluation. One that did not take its claim is no longer routed, or not
// enabled, and would otherwise keep its id blocked by a VLAN with the CPU alone.
void BridgingConfigSm::dropUntakenStartupInternalVlans() {
  for (const auto& [intfId, vlanId] : startupInternalVlanId_) {
    if (const VlanIdOrNone claimed = takeStartupInternalVlanId(intfId)) {
      deleteUnownedInternalVlan(VlanId(claimed));
    }
  }
}

VlanIdOrNone BridgingConfigSm::takeStartupInternalVlanId(IntfId intfId) {
  const auto claim = startupInternalVlanId_.erase(intfId);
  if (!claim) return noVlan;
  const VlanId vlanId(*claim);
  startupRoutedPortDel(vlanId);
  const auto vlan = findVlan(vlanId);
  const bool isFree = (!vlan || vlan->internal()) && !routedPort_.contains(vlanId) && !hasVlanIntf(vlanId);
  if (isFree && isInInternalRange(vlanId)) return vlanId;
  deleteUnownedInternalVlan(vlanId);
  return noVlan;
}

bool BridgingConfigSm::isInInternalRange(VlanId vlanId) const {
  const auto [low, high] = config()->internalVlanRange();
  return low <= vlanId && vlanId <= high;
}

// A port whose internal VLAN the new range leaves out asks for one inside it.
void BridgingConfigSm::handleInternalVlanRange() {
  FAST_TRACE(8);
  for (const auto& [vlanId, intfId] : routedPort_) {
    if (isInInternalRange(vlanId)) continue;
    deleteRoutedPortVlanConfig(this, intfId, vlanId);
    if (const Vek::Ptr<SwitchIntfSm> port = switchIntfSm(intfId)) port->doSyncSwitchportModeAndNativeVlan();
  }
}

VlanIdOrNone BridgingConfigSm::allocateInternalVlanId() const {
  VEK_ASSERT(initialized());
  const auto [low, high] = config()->internalVlanRange();
  const bool ascending =
      config()->internalVlanAllocationPolicy() == Bridging::InternalVlanAllocationPolicy::ascending;
  for (int offset = 0; offset <= high - low; ++offset) {
    const VlanId candidate(ascending ? low + offset : high - offset);
    if (outputVlans_.vlan(candidate) || hasVlanIntf(candidate)) continue;
    FAST_TRACE(8, " free vid: ", candidate);
    return candidate;
  }
  return noVlan;
}

bool BridgingConfigSm::hasVlanIntf(VlanId vlanId) const {
  return findVlanIntfConfig(*vlanIntfConfig(), *dynVlanIntfList(), Lanx::VlanIntfId::intfId(vlanId)) !=
         nullptr;
}

bool BridgingConfigSm::isKeptForRoutedPort(VlanId vlanId) const {
  if (routedPort_.contains(vlanId)) return true;
  const auto vlan = findVlan(vlanId);
  return vlan && vlan->internal() && startupRoutedPort_.contains(vlanId);
}

void BridgingConfigSm::createRoutedPortVlanConfig(VlanId vlanId, IntfId intfId) {
  FAST_TRACE(3, "createRoutedPortVlanConfig vlanId: ", vlanId, " intfId: ", intfId);
  routedPortIs(vlanId, intfId);
  internalVlanIdIs(intfId, vlanId);
  const auto vlan = config()->vlanConfigIs(vlanId, /*internal=*/true);
  vlan->configSourceIs("internal");
  vlan->adminStateIs(Bridging::VlanAdminState::active);
  vlan->configuredNameIs(intfId.stringValue());
  cpuPortIs(*vlan, true);
  doSyncPorts(vlanId);
}

void deleteRoutedPortVlanConfig(BridgingConfigSm* sm, IntfId intfId, VlanId vlanId) {
  FAST_TRACE(3, "deleteRoutedPortVlanConfig vlanId: ", vlanId, " intfId: ", intfId);
  VEK_ASSERT(vlanId);
  sm->internalVlanIdDel(intfId);
  sm->routedPortDel(vlanId);
  sm->deleteVlan(vlanId);
  if (const auto port = sm->config()->switchIntfConfig(intfId)) {
    port->switchportModeAndNativeVlanIs({SwitchportMode::routed, noVlan});
  }
}

// Such a VLAN is left over from before this start.
void BridgingConfigSm::deleteUnownedInternalVlan(VlanId vlanId) {
  const auto vlan = findVlan(vlanId);
  if (vlan && vlan->internal() && !routedPort_.contains(vlanId)) deleteVlan(vlanId);
}

void BridgingConfigSm::forgetRoutedPort(IntfId intfId) {
  if (const VlanIdOrNone claimed = takeStartupInternalVlanId(intfId)) {
    deleteUnownedInternalVlan(VlanId(claimed));
  }
  noInternalVlanIdCauseStatus()->intfStatusDel(intfId);
}

void BridgingConfigSm::handleInternalVlanIdInUse(VlanId vlanId) {
  if (!routedPort_.contains(vlanId)) return deleteUnownedInternalVlan(vlanId);
  const IntfId intfId = routedPort(vlanId);
  FAST_TRACE(3, "handleInternalVlanIdInUse deleting routed port vlan config for intfId: ", intfId,
             " vlanId: ", vlanId);
  deleteRoutedPortVlanConfig(this, intfId, vlanId);
  noInternalVlanIdCauseStatus()->intfStatusIs(intfId, Vek::now());
}

void BridgingConfigSm::initializeVlanIntfs() {
  for (const auto& [intfId, svi] : vlanIntfConfig()->intfConfig()) handleVlanIntfConfig(intfId);
  for (const auto& [intfId, svi] : dynVlanIntfList()->intfConfig()) {
    if (!vlanIntfConfig()->intfConfig().contains(intfId)) handleVlanIntfConfig(intfId);
  }
}

void BridgingConfigSm::handleVlanIntfConfig(IntfId intfId) {
  VEK_ASSERT(initialized());
  FAST_TRACE(8, intfId);
  const uint16_t number = Lanx::VlanIntfId::vlanId(intfId);
  if (!VlanId::isValid(number)) return;
  if (hasVlanIntf(VlanId(number))) handleInternalVlanIdInUse(VlanId(number));
  doSyncCpuPort(VlanId(number));
}

void BridgingConfigSm::handleEthIntfConfig(IntfId intfId) {
  FAST_TRACE(8, intfId);
  const Vek::Ptr<SwitchIntfSm> port = switchIntfSm(intfId);
  if (!port) return;
  port->ethIntfConfigIs(ethIntfConfigDir()->intfConfig(intfId));
  if (port->ethIntfConfig()) {
    port->handleEnabledStateLocal();
  } else {
    releaseAndResync(this, *port, __PRETTY_FUNCTION__);
  }
}

// A new status starts without a forwarding model, and the port hears of it when it gets one.
void BridgingConfigSm::handleEthIntfStatus(IntfId intfId) {
  FAST_TRACE(8, intfId);
  const Vek::Ptr<SwitchIntfSm> port = switchIntfSm(intfId);
  if (!port) return;
  port->ethIntfStatusIs(ethIntfStatusDir()->intfStatus(intfId));
  if (!port->ethIntfStatus()) releaseAndResync(this, *port, __PRETTY_FUNCTION__);
}

void BridgingConfigSm::startRecoveryTimer() {
  // A time still to come was read from the clock of an earlier run, and could hold its port down for days.
  const Vek::Seconds now = Vek::now();
  for (const auto& [intfId, since] : noInternalVlanIdCauseStatus()->intfStatus()) {
    if (since > now) noInternalVlanIdCauseStatus()->intfStatusIs(intfId, now);
  }
  recoveryTimer_.timeMinIs(Vek::asSoonAsPossible);
}

bool BridgingConfigSm::waitsForInternalVlan(IntfId intfId) const {
  const Vek::Ptr<SwitchIntfSm> port = switchIntfSm(intfId);
  return port && port->initialized() && port->wantsInternalVlan() && !internalVlanId_.contains(intfId);
}

// One free id lets every waiting port try again; those that find none are errdisabled anew. A port that has
// an id, or wants none any more, waits for nothing.
void BridgingConfigSm::handleRecoveryTimer() {
  VEK_ASSERT(initialized());
  const Vek::Seconds now = Vek::now();
  const auto& errdisabled = noInternalVlanIdCauseStatus()->intfStatus();
  const bool idIsFree = !errdisabled.empty() && allocateInternalVlanId() != noVlan;
  for (const auto& [intfId, since] : errdisabled) {
    if (now - since < minErrdisableTime) continue;
    const bool waits = waitsForInternalVlan(intfId);
    if (waits && !idIsFree) continue;
    noInternalVlanIdCauseStatus()->intfStatusDel(intfId);
    if (waits) switchIntfSm(intfId)->handleNoInternalVlanRecovered();
  }
  recoveryTimer_.timeMinIs(now + recoveryInterval);
}

}  // namespace Orvo
