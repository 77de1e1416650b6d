// How the selected VLANs and ports get their machines, and what goes when they leave.

#include "bridging/BridgingConfigSm.h"
#include "bridging/DynVlanSm.h"
#include "bridging/SwitchIntfSm.h"
#include "bridging/VlanConfigSm.h"
#include "deferral/VlanConfigCodef.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanId;
using Lanx::IntfId;

// Returns an existing entry as it is, without running the handler again. A new entry goes into the
// collection first, because handleVlanConfig looks it up there to choose between building a
// machine and tearing one down.
BridgingConfigSm::StagedVlan BridgingConfigSm::vlanConfigAfterCodefIs(VlanId vlanId) {
  if (vlanConfigAfterCodef_.contains(vlanId)) return vlanConfigAfterCodef(vlanId);
  StagedVlan staged = Vek::make<Bridging::Input::VlanConfig>(vlanId);
  vlanConfigAfterCodef_.set(vlanId, staged);
  handleVlanConfig(vlanId);
  return staged;
}

void BridgingConfigSm::vlanConfigAfterCodefDel(VlanId vlanId) {
  // The entry is already gone when the handler runs, so it takes the teardown branch. If there was
  // nothing to erase, nothing happens here.
  if (vlanConfigAfterCodef_.erase(vlanId)) handleVlanConfig(vlanId);
}

bool BridgingConfigSm::sourceHasVlan(VlanId vlanId) const {
  return configIn() && configIn()->vlanConfig().contains(vlanId);
}

// A VLAN counts as static as soon as the source lists it, even before it is staged. During that
// wait, DynVlanSm::ownerOf gives it no dynamic owner.
bool BridgingConfigSm::isStaticVlan(VlanId vlanId) const {
  return sourceHasVlan(vlanId) || vlanConfigAfterCodef_.contains(vlanId);
}

void BridgingConfigSm::handleVlanConfig() {
  FAST_TRACE(8);
  config()->vlanConfigSourceDetailIs(configIn() ? configIn()->sourceDetail() : "");
  for (const auto& [vlanId, vlan] : config()->vlanConfig()) {
    const bool inInput = sourceHasVlan(vlanId);
    // The source now claims an ID that the output uses for an internal VLAN, so the internal use
    // has to give way.
    if (inInput && vlan->internal()) {
      FAST_TRACE(9, "Deleting Vlan ", vlanId);
      handleInternalVlanIdInUse(vlanId);
    } else if (inInput) {
      // The copier leaves a VLAN alone that the old and the new source configure alike.
      if (const Vek::Ptr<VlanConfigSm> sm = vlanConfigSm(vlanId)) sm->handleConfigSource();
    } else if (isKeptForRoutedPort(vlanId)) {
      FAST_TRACE(9, "Not deleting Vlan ", vlanId, "since it is a routed port");
    } else {
      FAST_TRACE(9, "Deleting Vlan ", vlanId);
      handleVlanConfig(vlanId);
    }
  }
  // Looks at VLANs that a dynamic source asks for but that are absent from the output or internal
  // there. handleSourceVlan passes over the static ones, which get their output through staging.
  for (const auto& [vlanId, sources] : dynVlanSrcTable()->dynVlanSrc()) {
    const auto vlan = findVlan(vlanId);
    if (!vlan || vlan->internal()) handleSourceVlan(vlanId);
  }
  vlanConfigCodef()->handleVlanConfig();
}

// A VLAN that leaves the source before its turn in the backlog is never unstaged. Yet it may stand in the
// output from before this start, or have kept a dynamic source from creating or deleting it.
void BridgingConfigSm::handleSourceVlan(VlanId vlanId) {
  if (!isStaticVlan(vlanId)) handleUnstagedVlan(vlanId);
}

void BridgingConfigSm::handleVlanConfig(VlanId vlanId) {
  FAST_TRACE(8, vlanId);
  const Vek::Ptr<VlanConfigSm> sm = vlanConfigSm(vlanId);
  if (const StagedVlan staged = vlanConfigAfterCodef(vlanId)) {
    FAST_TRACE(2, sm ? "Changing" : "Creating", " vlanConfigSm for vlan ", vlanId);
    vlanConfigSmIs(vlanId, vlanId, staged, this);
    return;
  }
  if (sm) {
    FAST_TRACE(2, "Deleting vlanConfigSm for vlan ", vlanId);
    // The machine does its own cleanup while it is still registered, and is dropped afterwards.
    // Only then does handleUnstagedVlan decide what becomes of the output entry.
    sm->doPrepareToDie();
    vlanConfigSmDel(vlanId);
  }
  handleUnstagedVlan(vlanId);
}

// Settles a VLAN without a staged configuration. A dynamic source takes it over if there is one;
// otherwise it is deleted, unless a routed port keeps it. The forwarding configuration is
// re-evaluated in all three cases, since each can change what it depends on.
void BridgingConfigSm::handleUnstagedVlan(VlanId vlanId) {
  if (const auto sources = dynVlanSrcTable()->dynVlanSrc(vlanId)) {
    const Vek::String8 name = getDynVlanConfigSource(vlanId);
    FAST_TRACE(2, "Vlan ", vlanId, " is dynamic now. ConfigSource:", name);
    const Vek::Ptr<DynVlanSm> sm = dynVlanSm(name);
    // A name in the source table must belong to a registered DynVlanSm, because its VLAN set is
    // dereferenced next.
    VEK_ASSERT(sm);
    doCreateDynVlan(vlanId, name, *sm->vlanIdSet(), sources->vlanSource(mvrpSourceName));
  } else if (!isKeptForRoutedPort(vlanId)) {
    FAST_TRACE(2, "Deleting vlanConfig for vlan ", vlanId);
    deleteVlan(vlanId);
  }
  handleFdbConfig(vlanId);
}

BridgingConfigSm::StagedPort BridgingConfigSm::switchIntfConfigAfterCodefIs(
    IntfId intfId, Bridging::Input::SwitchportMode mode) {
  StagedPort staged = switchIntfConfigAfterCodef(intfId);
  if (!staged) staged = Vek::make<Bridging::Input::SwitchIntfConfig>(intfId);
  // The mode is written before the port is entered in the collection, so a machine built by
  // handleSwitchIntfConfig already finds it.
  staged->switchportModeIs(mode);
  if (switchIntfConfigAfterCodef_.set(intfId, staged)) handleSwitchIntfConfig(intfId);
  return staged;
}

void BridgingConfigSm::switchIntfConfigAfterCodefDel(IntfId intfId) {
  switchIntfConfigAfterCodef_.erase(intfId);
  // Also for a port that never got staged: the output may hold it from before this start.
  handleSwitchIntfConfig(intfId);
}

void BridgingConfigSm::handleSwitchIntfConfig(IntfId intfId) {
  FAST_TRACE(8, intfId);
  if (const StagedPort staged = switchIntfConfigAfterCodef(intfId)) {
    FAST_TRACE(2, "Creating SwitchIntfConfig and reactor for intf /", intfId);
    switchIntfSmIs(intfId, intfId, staged, ethIntfConfigDir()->intfConfig(intfId), config(),
                   ethIntfStatusDir()->intfStatus(intfId), this);
    return;
  }
  FAST_TRACE(2, "Deleting SwitchIntfConfig and reactor for intf ", intfId);
  if (const Vek::Ptr<SwitchIntfSm> sm = switchIntfSm(intfId)) {
    sm->doPrepareToDie();
    switchIntfSmDel(intfId);
  } else {
    // Without a machine there is no doPrepareToDie to call, so the VLAN memberships and the
    // routed-port record are cleared directly.
    removeFromAllVlans(intfId);
    forgetRoutedPort(intfId);
  }
  // The port's own output entry goes last, after the cleanup above, whether a machine did it or
  // not.
  config()->switchIntfConfigDel(intfId);
}

void BridgingConfigSm::doDelLeftovers() {
  doDelStalePorts();
  for (const auto& [fid, output] : config()->fdbConfig()) {
    // The output is keyed by FID, and not every FID is a valid VLAN ID. The check must come before
    // the conversion.
    if (VlanId::isValid(fid)) handleFdbConfig(VlanId(fid));
  }
}

void BridgingConfigSm::doDelStalePorts() {
  const auto isStale = [this](IntfId intfId) {
    // Both conditions are needed: a port that has no machine yet but is still among the configured
    // ports keeps its output.
    return !switchIntfSm_.contains(intfId) && !allSwitchIntfConfigs()->switchIntfConfig().contains(intfId);
  };
  // The memberships are swept separately because a VLAN may list a port that has no
  // switchIntfConfig entry, which the second loop would never reach.
  for (const auto& [vlanId, vlan] : config()->vlanConfig()) {
    for (const auto& [intfId, record] : vlan->intf()) {
      // The "Cpu" member has no port machine, so without the exception it would look stale in
      // every VLAN.
      if (intfId != IntfId::cpu() && isStale(intfId)) vlan->intfDel(intfId);
    }
  }
  for (const auto& [intfId, port] : config()->switchIntfConfig()) {
    if (isStale(intfId)) handleSwitchIntfConfig(intfId);
  }
}

}  // namespace Orvo
