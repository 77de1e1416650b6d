// The VLANs, allowed VLANs and trunk groups that other agents ask for.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridging/BridgingConfigSm.h"
#include "bridging/DynAllowedVlanSm.h"
#include "bridging/DynVlanSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {
namespace {

using Bridging::VlanId;
using Bridging::Input::VlanIdSet;

// Pads to four digits: 7 becomes "VLAN0007" and 4094 becomes "VLAN4094". The buffer has room for
// five digits and the terminating null, enough for any 16-bit id.
Vek::String8 dynVlanName(VlanId vlanId) {
  char name[sizeof "VLAN65535"];
  std::snprintf(name, sizeof name, "VLAN%04d", vlanId.value());
  return name;
}

}  // namespace

// The highest rank goes first, so that no VLAN passes through the hands of a lesser source.
void BridgingConfigSm::handleDynVlanIdSet() {
  FAST_TRACE(8);
  std::vector<Vek::PtrConst<VlanIdSet>> sources;
  for (const auto& [name, entity] : dynVlanDir()->entityPtr()) {
    // Entries of any other type in the directory are ignored.
    if (const auto source = Vek::dynamicCast<VlanIdSet>(entity)) sources.emplace_back(source);
  }
  std::sort(sources.begin(), sources.end(), [](const auto& a, const auto& b) { return outranks(*a, *b); });
  for (const auto& source : sources) {
    FAST_TRACE(8, "Dyn.  vlan source ", source->name());
    handleDynVlanIdSet(source->name());
  }
}

void BridgingConfigSm::handleDynVlanIdSet(const Vek::String8& name) {
  FAST_TRACE(8, name);
  // A null result covers both a removed entry and one that is not a VlanIdSet; either way the
  // source's machine goes.
  if (const auto source = dynVlanDir()->entity<VlanIdSet>(name)) {
    FAST_TRACE(8, "Create DynVlanSm ", name);
    dynVlanSmIs(name, name, source, this);
    return;
  }
  FAST_TRACE(8, "Delete DynVlanSm ", name);
  // Done while the machine can still be found by name, because getDynVlanConfigSource asserts that
  // each source listed for a VLAN has one.
  if (const Vek::Ptr<DynVlanSm> sm = dynVlanSm(name)) sm->doPrepareToDie();
  dynVlanSmDel(name);
}

void BridgingConfigSm::doCreateDynVlan(VlanId vlanId, const Vek::String8& configSrcName,
                                       const VlanIdSet& vlanIdSet, bool mvrpDynVlan) {
  FAST_TRACE(8, vlanId, " ", mvrpDynVlan, " ", configSrcName);
  // Static configuration wins: a dynamic request leaves such a VLAN untouched.
  if (isStaticVlan(vlanId)) return;
  // Must precede the creation below. If a routed port holds this id as its internal VLAN, the port
  // loses it and is errdisabled; an unowned internal entry is simply deleted.
  handleInternalVlanIdInUse(vlanId);

  // An entry that exists keeps its members, and loses whatever else it had as a static VLAN.
  const auto vlan = config()->vlanConfigIs(vlanId, /*internal=*/false);
  vlan->configSourceIs(configSrcName);
  vlan->adminStateIs(Bridging::VlanAdminState::active);
  vlan->configuredNameIs(dynVlanName(vlanId));
  // Resets the type to its default. This leaves the members alone, hence the CPU and port syncs
  // that follow.
  updateVlanType(*vlan, {});
  doSyncCpuPort(vlanId, CpuPort::Occasion::newDynamicVlan);
  updateTrunkGroup(*vlan, vlanIdSet.trunkGroup());
  // Pruning is recorded before doSyncPorts, so that the sync already sees it.
  if (mvrpDynVlan) maybePruneMvrpVlan(vlanId);
  doSyncPorts(vlanId);
}

void BridgingConfigSm::maybePruneMvrpVlan(VlanId vlanId) {
  FAST_TRACE(8, "Mvrp dynamic vlan ", vlanId);
  if (isStaticVlan(vlanId)) return;
  FAST_TRACE(8, "Static entry for vlan ", vlanId, " does not exist");
  prunedVlans_.doAdd(vlanId);
}

void BridgingConfigSm::doDelDynVlan(VlanId vlanId) {
  FAST_TRACE(8, vlanId);
  // The entry survives if it is static, if a routed port holds the id, or if it is an internal
  // VLAN still claimed from before this start.
  if (!isStaticVlan(vlanId) && !isKeptForRoutedPort(vlanId)) deleteVlan(vlanId);
}

Vek::String8 BridgingConfigSm::getDynVlanConfigSource(VlanId vlanId) const {
  FAST_TRACE(8, vlanId);
  const auto sources = dynVlanSrcTable()->dynVlanSrc(vlanId);
  if (!sources) return {};
  Vek::Ptr<DynVlanSm> best;
  for (const auto& [name, wanted] : sources->vlanSource()) {
    const Vek::Ptr<DynVlanSm> sm = dynVlanSm(name);
    VEK_ASSERT(sm && sm->vlanIdSet());
    // Replaces the best only when strictly outranked, so between sources where neither outranks
    // the other the first one visited stays.
    if (!best || outranks(*sm->vlanIdSet(), *best->vlanIdSet())) best = sm;
  }
  return best ? best->name() : "";
}

void BridgingConfigSm::handleDynAllowedVlan() {
  FAST_TRACE(8);
  // Unlike the dynamic VLAN sources, these clients are taken in directory order, without ranking.
  for (const auto& [name, entity] : dynAllowedVlanDir()->entityPtr()) handleDynAllowedVlan(name);
}

void BridgingConfigSm::handleDynAllowedVlan(const Vek::String8& name) {
  FAST_TRACE(8, name);
  if (const auto client = dynAllowedVlanDir()->entity<Bridging::Input::AllowedVlans>(name)) {
    FAST_TRACE(8, "Create DynAllowedVlanSm ", name);
    dynAllowedVlanSmIs(name, name, client, this);
    return;
  }
  FAST_TRACE(8, "Delete DynAllowedVlanSm ", name);
  dynAllowedVlanSmDel(name);
  // The ports re-evaluate after the deletion, so none of them can still find the departed client's
  // machine.
  for (const auto& [intfId, port] : switchIntfSm_) port->handleTrunkAllowedVlans();
}

}  // namespace Orvo
