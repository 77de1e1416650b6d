#include "deferral/VlanConfigCodef.h"

#include "bridging/BridgingConfigSm.h"
#include "bridging/VlanConfigSm.h"
#include "deferral/VlanConfigEntrySm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("VlanConfigCodef");

namespace Orvo {

using Bridging::VlanId;
using Bridging::Input::VlanConfig;

namespace {

// A missing name counts as false.
bool trunkGroupsAgreeWith(const VlanConfig& vlan, const VlanConfig& other) {
  for (const auto& [name, value] : vlan.trunkGroup()) {
    if (other.trunkGroup(name) != value) return false;
  }
  return true;
}

bool compareVlanTrunkGroups(const VlanConfig& a, const VlanConfig& b) {
  return a.trunkGroup().size() == b.trunkGroup().size() && trunkGroupsAgreeWith(a, b) &&
         trunkGroupsAgreeWith(b, a);
}

void copyVlanTrunkGroups(const VlanConfig& from, VlanConfig& to) {
  for (const auto& [name, value] : from.trunkGroup()) to.trunkGroupIs(name, value);
}

bool haveEqualContent(const VlanConfig& a, const VlanConfig& b) {
  return a.configuredName() == b.configuredName() && a.adminState() == b.adminState() &&
         a.vlanTypeAndPrimaryVlan() == b.vlanTypeAndPrimaryVlan() && compareVlanTrunkGroups(a, b);
}

}  // namespace

VlanConfigCodef::VlanConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                                 const Vek::PtrConst<Bridging::Input::Config>& configIn,
                                 BridgingConfigSm* configOut)
    : Codef(clock, configOut->orvoAgent()), configOut_(configOut) {
  configIn_.watch(configIn).onDeferred(Bridging::Input::Config::onVlanConfig,
                                       [this](VlanId vlanId) { handleVlanConfig(vlanId); });
  handleInitialized();
}

void VlanConfigCodef::handleInitialized() {
  TRACE(8, __PRETTY_FUNCTION__);
  VEK_ASSERT(!initialized());
  initializedIs(true);
}

void VlanConfigCodef::handleVlanConfig() {
  TRACE(8, __PRETTY_FUNCTION__);
  backlogDelAll();
  bookmarkIs(Bridging::defaultVlan);
  configInIs(configOut_->configIn());
  for (const auto& [vlanId, staged] : configOut_->vlanConfigAfterCodef()) handleVlanConfig(vlanId);
  if (!configIn()) return;
  for (const auto& [vlanId, in] : configIn_->vlanConfig()) handleVlanConfig(vlanId);
}

void VlanConfigCodef::handleVlanConfig(VlanId vlanId) {
  TRACE(8, __PRETTY_FUNCTION__, " vlanId=", vlanId);
  updatesSeenInc(1);
  const auto in = input(vlanId);
  const auto out = configOut_->vlanConfigAfterCodef(vlanId);
  if (!in && !out) {
    dequeue(vlanId);
  } else if (!in || !out) {
    TRACE(8, "Adding Vlan: ", vlanId, " to backlog");
    enqueue(vlanId);
  } else if (!haveEqualContent(*in, *out)) {
    enqueue(vlanId);
  } else {
    TRACE(8, "Deleting and recreating VlanConfigEntrySm due to change in the best input: ", vlanId);
    vlanConfigEntrySmDel(vlanId);
    vlanConfigEntrySmIs(vlanId, in, out);
    configOut_->vlanConfigSm(vlanId)->handleConfigSource();
    dequeue(vlanId);
  }
}

Vek::PtrConst<VlanConfig> VlanConfigCodef::input(VlanId vlanId) const {
  return configIn() ? configIn_->vlanConfig(vlanId) : nullptr;
}

void VlanConfigCodef::dequeue(VlanId vlanId) {
  TRACE(8, "Deleting Vlan: ", vlanId, " from backlog");
  backlogDel(vlanId);
}

uint64_t VlanConfigCodef::processEntry(const VlanId& vlanId) {
  TRACE(8, "backlog processing ", vlanId);
  backlogDel(vlanId);
  const auto in = input(vlanId);
  if (!in) {
    TRACE(8, "Deleting Vlan: ", vlanId, " from output");
    unstage(vlanId);
    return 1;
  }
  const bool isStale = configOut_->vlanConfigAfterCodef().contains(vlanId);
  if (isStale) {
    TRACE(8, "Deleting Vlan: ", vlanId, " from output (stale)");
    unstage(vlanId);
  }
  stage(in);
  return isStale ? 2 : 1;
}

void VlanConfigCodef::tracePause(const VlanId& vlanId, std::string_view reason) {
  TRACE(7, "Pausing backlog processing at ", vlanId, reason);
}

void VlanConfigCodef::stage(const Vek::PtrConst<VlanConfig>& in) {
  const VlanId vlanId = in->vlanId();
  TRACE(8, "Adding Vlan: ", vlanId, " to output");
  const auto out = configOut_->vlanConfigAfterCodefIs(vlanId);
  out->configuredNameIs(in->configuredName());
  out->adminStateIs(in->adminState());
  out->vlanTypeAndPrimaryVlanIs(in->vlanTypeAndPrimaryVlan());
  copyVlanTrunkGroups(*in, *out);
  vlanConfigEntrySmIs(vlanId, in, out);
  configOut_->vlanConfigSm(vlanId)->handleInitialized();
}

void VlanConfigCodef::unstage(VlanId vlanId) {
  vlanConfigEntrySmDel(vlanId);
  configOut_->vlanConfigAfterCodefDel(vlanId);
}

Vek::Ptr<VlanConfigCodef> vlanConfigCodefFactory(const Vek::PtrConst<Vek::Clock>& clock,
                                                 const Vek::PtrConst<Bridging::Input::Config>& configIn,
                                                 BridgingConfigSm* configOut) {
  return Vek::make<VlanConfigCodef>(clock, configIn, configOut);
}

}  // namespace Orvo
