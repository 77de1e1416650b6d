// The members of a source's multicast groups.

#include "bridging/InputFdbConfigSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::EthGroup;
using Lanx::IntfId;
using VekEthGroup = InputFdbConfigSm::VekEthGroup;

VekEthGroup::VekEthGroup(const Vek::PtrConst<EthGroup>& group, InputFdbConfigSm* inputFdbConfigSm)
    : owner_(inputFdbConfigSm) {
  group_.watch(group).on(EthGroup::onIntf, [this](IntfId intf) { handleIntf(intf); });
  handleIntf();
}

void VekEthGroup::handleIntf() {
  TRACE(8, "InputFdbConfigSm::VekEthGroup( ", addr(), " )::handleIntf()");
  // The first pass writes this source's members. The second takes the members of the merged group
  // and checks each against this source, which removes leftovers if the source wins the address.
  for (const auto& [intf, isMember] : group_->intf()) handleIntf(intf);
  // There is no merged group while the address is another source's host.
  if (const auto merged = owner_->fdbConfig()->ethGroup(addr())) {
    for (const auto& [intf, isMember] : merged->intf()) handleIntf(intf);
  }
}

void VekEthGroup::handleIntf(IntfId intf) {
  TRACE(8, "InputFdbConfigSm::VekEthGroup( ", addr(), " )::handleIntf(): ", intf);
  // An entry that is absent and one that is false are treated alike: the interface is no member.
  if (group_->intf(intf)) {
    doConfigureIntf(intf);
  } else {
    doRemoveIntf(intf);
  }
}

void VekEthGroup::doConfigureIntf(IntfId intf) {
  FAST_TRACE(8, "InputFdbConfigSm::VekEthGroup( ", addr(), " )::doConfigureIntf(): ", intf);
  if (const auto merged = mergedGroupIfWon()) merged->intfIs(intf, true);
}

void VekEthGroup::doRemoveIntf(IntfId intf) {
  FAST_TRACE(8, "InputFdbConfigSm::VekEthGroup( ", addr(), " )::doRemoveIntf(): ", intf);
  if (const auto merged = mergedGroupIfWon()) merged->intfDel(intf);
}

Vek::Ptr<EthGroup> VekEthGroup::mergedGroupIfWon() {
  const auto bestConfig = owner_->winner(addr());
  VEK_ASSERT(bestConfig);
  // Null tells both callers to leave the merged members alone, as they belong to the winner.
  if (bestConfig != owner_->inputConfig()) return nullptr;
  // The merged address may still be a host or not exist yet. This call gives it the group form
  // first, so that the lookup below finds a group to write to.
  owner_->takeFrom(bestConfig.get(), addr());
  return owner_->fdbConfig()->ethGroup(addr());
}

}  // namespace Orvo
