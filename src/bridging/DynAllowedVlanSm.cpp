/*
 * Passes one client's changes to allowed VLANs and trunk groups on to the port machines. For
 * allowed VLANs it only prompts the port, which works out the result itself; for trunk groups a
 * child machine per group adds the group to the listed ports or takes it away. Ports are looked up
 * through the parent at each event, and one without a machine is skipped.
 */
#include "bridging/DynAllowedVlanSm.h"

#include <utility>

#include "bridging/BridgingConfigSm.h"
#include "bridging/SwitchIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("BridgingSm");

namespace Orvo {

using Bridging::Input::AllowedVlans;
using Bridging::Input::TrunkGroup;
using Lanx::IntfId;

// Keeps the ports that the client lists in one of its trunk groups in that group.
class DynAllowedVlanSm::VekDynTrunkGroupSm : public Vek::Machine {
  VEK_INPUT(const TrunkGroup, trunkGroup);

  VekDynTrunkGroupSm(const Vek::PtrConst<TrunkGroup>& trunkGroup, DynAllowedVlanSm* client)
      : client_(client) {
    trunkGroup_.watch(trunkGroup).on(TrunkGroup::onIntfList, [this](IntfId intfId) {
      handleIntfList(intfId);
    });
  }

 private:
  const Vek::String8& traceKey() const { return trunkGroup_->name(); }

  void onAdded() override {
    FAST_TRACE(8, " client:", client_->name());
    for (const auto& [intfId, listed] : trunkGroup_->intfList()) handleIntfList(intfId);
  }

  void onRemoved() override {
    FAST_TRACE(8);
    // Withdraws the group from every port still listed, so that no port keeps it after the group
    // is gone.
    for (const auto& [intfId, listed] : trunkGroup_->intfList()) memberIs(intfId, false);
  }

  void handleIntfList(IntfId intfId) {
    FAST_TRACE(8, intfId, " client:", client_->name());
    // The list is read again instead of relying on the kind of event, so one handler serves both
    // additions and removals.
    memberIs(intfId, trunkGroup_->intfList(intfId));
  }

  void memberIs(IntfId intfId, bool member) {
    const Vek::Ptr<SwitchIntfSm> port = client_->parent_->switchIntfSm(intfId);
    if (!port) return;
    if (member) {
      port->doCreateDynTrunkGroup(trunkGroup_->name());
    } else {
      port->doDelDynTrunkGroup(trunkGroup_->name());
    }
  }

  // Not owned. The client holds this machine as a child and deletes all children in its own
  // onRemoved, so the pointer must not be used beyond that.
  DynAllowedVlanSm* client_;
};

DynAllowedVlanSm::DynAllowedVlanSm(Vek::String8 name, const Vek::PtrConst<AllowedVlans>& allowedVlans,
                                   BridgingConfigSm* parent)
    : name_(std::move(name)), parent_(parent) {
  allowedVlans_.watch(allowedVlans)
      .on(AllowedVlans::onVlans, [this](IntfId intfId) { handleAllowedVlans(intfId); })
      .on(AllowedVlans::onTrunkGroup, [this](const Vek::String8& group) { handleTrunkGroup(group); });
}

void DynAllowedVlanSm::handleInitialized() {
  FAST_TRACE(8);
  // Whatever the client held before the watch began is replayed here through the same handlers
  // that serve later changes.
  for (const auto& [group, ports] : allowedVlans_->trunkGroup()) handleTrunkGroup(group);
  for (const auto& [intfId, vlans] : allowedVlans_->vlans()) handleAllowedVlans(intfId);
}

void DynAllowedVlanSm::handleAllowedVlans(IntfId intfId) {
  FAST_TRACE(8, intfId);
  if (const Vek::Ptr<SwitchIntfSm> port = parent_->switchIntfSm(intfId)) port->handleTrunkAllowedVlans();
}

void DynAllowedVlanSm::handleTrunkGroup(const Vek::String8& group) {
  // The present lookup result is passed on even if the group has gone, so this one call serves
  // groups that appear and groups that vanish.
  dynTrunkGroupSm_.follow(group, allowedVlans_->trunkGroup(group), this);
}

Vek::Ptr<DynAllowedVlanSm> dynAllowedVlanSmFactory(const Vek::String8& name,
                                                   const Vek::PtrConst<AllowedVlans>& allowedVlans,
                                                   BridgingConfigSm* parent) {
  return parent->dynAllowedVlanSmIs(name, name, allowedVlans, parent);
}

}  // namespace Orvo
