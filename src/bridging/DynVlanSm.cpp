/*
 * Turns the VLAN list of one dynamic source into output VLANs. Several sources may ask for the
 * same VLAN: each registers in the shared dynVlanSrc table, and the one recorded as the VLAN's
 * configSource owns it and supplies its trunk groups. Changes to the list or priority run through
 * handleVlans, which requests the wanted VLANs and then releases the dropped ones. A released VLAN
 * goes to another registered source or, if none is left, is deleted. Static VLANs have no dynamic
 * owner.
 */
#include "bridging/DynVlanSm.h"

#include <tuple>
#include <utility>

#include "bridging/BridgingConfigSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::VlanConfig;
using Bridging::VlanId;
using Bridging::Input::VlanIdSet;

bool outranks(const VlanIdSet& source, const VlanIdSet& other) {
  // The priority decides and the name breaks ties: priority 6 with name a beats priority 5 with
  // name b, which beats priority 5 with name a. The comparison is strict, so a source never
  // outranks itself.
  return std::tie(source.configPriority(), source.name()) > std::tie(other.configPriority(), other.name());
}

DynVlanSm::DynVlanSm(Vek::String8 name, const Vek::PtrConst<VlanIdSet>& vlanIdSet, BridgingConfigSm* parent)
    : name_(std::move(name)), parent_(parent) {
  vlanIdSet_.watch(vlanIdSet)
      .on(VlanIdSet::onVlans, [this] { handleVlans(); })
      .on(VlanIdSet::onConfigPriority, [this] { handleVlans(); })
      .on(VlanIdSet::onTrunkGroup, [this](const Vek::String8& group) { handleTrunkGroup(group); });
}

void DynVlanSm::handleInitialized() {
  FAST_TRACE(8);
  // Must be set first, since both handlers below assert it.
  initializedIs(true);
  handleVlans();
  handleTrunkGroup();
}

void DynVlanSm::doPrepareToDie() {
  VEK_ASSERT(initialized());
  FAST_TRACE(8);
  // An empty wanted set releases every VLAN this source holds.
  maybeDelVlans({});
}

void DynVlanSm::handleVlans() {
  FAST_TRACE(8);
  VEK_ASSERT(initialized());
  FAST_TRACE(8, "Vlans from ", name_, "(", vlanIdSet_->vlans(), ")");
  OrvoUtils::VlanIdSet wanted;
  OrvoUtils::computeVlanSet(wanted, vlanIdSet_->vlans());
  wanted.forEach([this](VlanId vlanId) { requestVlan(vlanId); });
  maybeDelVlans(wanted);
}

void DynVlanSm::requestVlan(VlanId vlanId) {
  const auto sources = parent_->dynVlanSrcTable()->dynVlanSrcIs(vlanId);
  // Both flags must be read before vlanSourceIs registers this source, or they would always be
  // false.
  const bool isFirst = sources->vlanSource().empty();
  const bool isNew = !sources->vlanSource(name_);
  sources->vlanSourceIs(name_, true);
  if (isFirst) {
    parent_->doCreateDynVlan(vlanId, name_, *vlanIdSet(), isMvrp());
    parent_->handleFdbConfig(vlanId);
    return;
  }

  // Whoever owns the VLAN, and whoever asked first.
  const bool startsPruning = isNew && isMvrp();
  if (startsPruning) parent_->maybePruneMvrpVlan(vlanId);
  // Without a dynamic owner, as for a static VLAN, there is nothing to contest, and the
  // registration alone remains.
  const Vek::Ptr<DynVlanSm> owner = ownerOf(vlanId);
  if (!owner) return;
  FAST_TRACE(8, "Current vlanId(", vlanId, ") this src:", name_, " pri:", vlanIdSet_->configPriority(),
             " current src:", owner->name());
  FAST_TRACE(8, "current source:", owner->name(), " with pri:", owner->vlanIdSet()->configPriority());
  if (outranks(*vlanIdSet(), *owner->vlanIdSet())) {
    doModifyDynVlanCfg(vlanId);
  } else if (startsPruning) {
    // Needed only when ownership stays put, because doModifyDynVlanCfg syncs the ports itself.
    parent_->doSyncPorts(vlanId);
  }
}

void DynVlanSm::maybeDelVlans(const OrvoUtils::VlanIdSet& wanted) {
  FAST_TRACE(8);
  // If vlans_ holds 10 and 20 and 20 and 30 are wanted, released starts as 10 and 20 and shrinks
  // to 10, while vlans_ already holds the new set.
  OrvoUtils::VlanIdSet released = std::exchange(vlans_, wanted);
  released.doRemove(wanted);
  released.forEach([this](VlanId vlanId) { releaseVlan(vlanId); });
}

void DynVlanSm::releaseVlan(VlanId vlanId) {
  FAST_TRACE(8, "Removing ", name_, " from vlanId:", vlanId);
  // The table entry exists because requestVlan made it when this source asked for the VLAN. It is
  // removed only with its last source, below.
  const auto sources = parent_->dynVlanSrcTable()->dynVlanSrc(vlanId);
  sources->vlanSourceDel(name_);
  if (isMvrp()) parent_->doUnpruneMvrpVlan(vlanId);
  if (sources->vlanSource().empty()) {
    parent_->doDelDynVlan(vlanId);
    parent_->handleFdbConfig(vlanId);
    parent_->dynVlanSrcTable()->dynVlanSrcDel(vlanId);
  } else if (!parent_->isStaticVlan(vlanId)) {
    const Vek::String8 next = parent_->getDynVlanConfigSource(vlanId);
    FAST_TRACE(8, "New vlan config source:", next);
    const Vek::Ptr<DynVlanSm> configSourceDynSm = parent_->dynVlanSm(next);
    VEK_ASSERT(configSourceDynSm);
    configSourceDynSm->doModifyDynVlanCfg(vlanId);
  }
}

// Null for a static VLAN, and for one without an output entry.
Vek::Ptr<DynVlanSm> DynVlanSm::ownerOf(VlanId vlanId) const {
  const auto vlan = parent_->findVlan(vlanId);
  return vlan && !parent_->isStaticVlan(vlanId) ? parent_->dynVlanSm(vlan->configSource()) : nullptr;
}

void DynVlanSm::doModifyDynVlanCfg(VlanId vlanId) {
  FAST_TRACE(8, "VlanId:", vlanId, " configSource:", name_);
  const auto vlan = parent_->findVlan(vlanId);
  if (!vlan) return;
  vlan->configSourceIs(name_);
  parent_->updateTrunkGroup(*vlan, vlanIdSet_->trunkGroup());
  updateSwitchIntf(*vlan);
}

void DynVlanSm::updateSwitchIntf(const VlanConfig& vlan) {
  FAST_TRACE(8, vlan.vlanId());
  parent_->doSyncPorts(vlan.vlanId());
}

template <class Update>
void DynVlanSm::updateOwnedVlans(Update update) {
  vlans_.forEach([&](VlanId vlanId) {
    // vlans_ also holds VLANs that another source owns or that are static, and their trunk groups
    // are not this source's to write. A match also proves that the output entry exists, so the
    // dereference below needs no check.
    if (ownerOf(vlanId).get() != this) return;
    const auto vlan = parent_->findVlan(vlanId);
    update(*vlan);
    updateSwitchIntf(*vlan);
  });
}

void DynVlanSm::handleTrunkGroup() {
  FAST_TRACE(8);
  VEK_ASSERT(initialized());
  updateOwnedVlans([this](VlanConfig& vlan) { parent_->updateTrunkGroup(vlan, vlanIdSet_->trunkGroup()); });
}

void DynVlanSm::handleTrunkGroup(const Vek::String8& group) {
  FAST_TRACE(8, group);
  // A group that has been removed reads as false here, which makes updateTrunkGroup take it off
  // the owned VLANs.
  const bool wanted = vlanIdSet_->trunkGroup(group);
  updateOwnedVlans([&](VlanConfig& vlan) { parent_->updateTrunkGroup(vlan, group, wanted); });
}

Vek::Ptr<DynVlanSm> dynVlanSmFactory(const Vek::String8& name, const Vek::PtrConst<VlanIdSet>& vlanIdSet,
                                     BridgingConfigSm* parent) {
  return parent->dynVlanSmIs(name, name, vlanIdSet, parent);
}

}  // namespace Orvo
