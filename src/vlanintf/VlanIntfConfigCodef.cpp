/*
 * Merges VLAN interface configurations from the configured directory and the dynamic list, and
 * releases them to VlanIntfSm through a backlog worked off in time slices. A change merely queues
 * the interface's id; processEntry() chooses the configuration when its turn comes, so the latest
 * state is what gets released. A release puts the configuration into the parent's collection and
 * then initializes the interface's machine.
 */
#include "vlanintf/VlanIntfConfigCodef.h"

#include "bridging/CpuPort.h"
#include "vek/Trace.h"
#include "vlanintf/VekVlanIntfConfig.h"
#include "vlanintf/VlanIntfSm.h"

VEK_TRACE_FACILITY("VlanIntfSm");

namespace Orvo {

using Interface::VlanIntfConfig;
using Interface::VlanIntfConfigDir;

VlanIntfConfigCodef::VlanIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                                         const Vek::PtrConst<VlanIntfConfigDir>& configIn,
                                         const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList, VlanIntfSm* parent)
    : Codef(clock, parent->orvoAgent()), parent_(parent) {
  const auto handler = [this](Lanx::IntfId intfId) { handleVlanIntfConfig(intfId); };
  configIn_.watch(configIn).onDeferred(VlanIntfConfigDir::onIntfConfig, handler);
  dynVlanIntfList_.watch(dynVlanIntfList).onDeferred(DynVlanIntfList::onIntfConfig, handler);
  handleInitialized();
}

void VlanIntfConfigCodef::handleInitialized() {
  TRACE(8, "void Orvo::VlanIntfConfigCodef::handleInitialized()");
  VEK_ASSERT(!initialized());
  VEK_ASSERT(dynVlanIntfList());
  initializedIs(true);
  // Set before the first pass below fills the backlog.
  backlogQuantumIs(VlanIntfCommon::timeSlice);
  handleVlanIntfConfig();
}

void VlanIntfConfigCodef::handleVlanIntfConfig() {
  TRACE(8, "void Orvo::VlanIntfConfigCodef::handleVlanIntfConfig()");
  for (const auto& [intfId, config] : configIn()->intfConfig()) handleVlanIntfConfig(intfId);
  for (const auto& [intfId, config] : dynVlanIntfList()->intfConfig()) {
    // An interface in both places was already handled by the first loop, as the handler looks in
    // both by id.
    if (!configIn()->intfConfig(intfId)) handleVlanIntfConfig(intfId);
  }
}

void VlanIntfConfigCodef::handleVlanIntfConfig(Lanx::IntfId intfId) {
  TRACE(8, "VlanIntfConfigCodef(", intfId, ")::handleVlanIntfConfig()");
  updatesSeenInc(1);
  // An interface without a configuration is still queued if an earlier release or a kernel device
  // remains. Otherwise there is nothing to do, and an entry still pending from before is dropped.
  if (chosenConfig(intfId) || parent_->vlanIntfConfigAfterCodef(intfId) || parent_->hasKernelDevice(intfId)) {
    TRACE(8, "Adding intfId: ", intfId, " to backlog");
    enqueue(intfId);
  } else {
    TRACE(8, "Deleting intfId: ", intfId, " from backlog");
    backlogDel(intfId);
    parent_->vlanIntfConfigAfterCodefDel(intfId);
  }
}

Vek::PtrConst<VlanIntfConfig> VlanIntfConfigCodef::chosenConfig(Lanx::IntfId intfId) const {
  return findVlanIntfConfig(*configIn(), *dynVlanIntfList(), intfId);
}

uint64_t VlanIntfConfigCodef::processBacklog(const Vek::Seconds& startTime) {
  TRACE(8, "virtual U64 Orvo::VlanIntfConfigCodef::processBacklog(const Vek::Seconds&)");
  return Codef::processBacklog(startTime);
}

uint64_t VlanIntfConfigCodef::processEntry(const Lanx::IntfId& intfId) {
  // Taken off first, so that a change queued during the release is kept for another turn.
  backlogDel(intfId);
  if (const auto config = chosenConfig(intfId)) {
    doRelease(config);
  } else {
    TRACE(7, "removing config for intf ", intfId);
    parent_->vlanIntfConfigAfterCodefDel(intfId);
  }
  return 1;
}

void VlanIntfConfigCodef::doRelease(const Vek::PtrConst<VlanIntfConfig>& config) {
  const Lanx::IntfId intfId = config->intfId();
  // A different configuration object replaces the old one, whose machine has to take its device
  // away before the new one starts. The same object keeps its machine.
  if (const auto previous = parent_->vlanIntfConfigAfterCodef(intfId); previous && previous != config) {
    TRACE(7, "removing prev config ", intfId, "from source ", previous->source());
    parent_->vlanIntfConfigAfterCodefDel(intfId);
  }
  if (const auto dynamic = dynVlanIntfList()->intfConfig(intfId)) {
    // The dynamic entry is in error exactly when it loses: true if the directory's configuration
    // was chosen, false if its own was.
    dynVlanIntfList()->intfConfigErrorIs(intfId, dynamic != config);
  }
  TRACE(7, "Adding config ", intfId, "from source", config->source());
  parent_->vlanIntfConfigAfterCodefIs(config);
  // Used without a check, so adding the configuration to the collection must already have created
  // the machine.
  const auto intfSm = parent_->vlanIntfConfig(intfId);
  // Cleared so that releasing the same configuration again sets the interface up from the start.
  intfSm->initializedIs(false);
  intfSm->handleInitialized();
}

void VlanIntfConfigCodef::tracePause(const Lanx::IntfId& intfId, std::string_view reason) {
  TRACE(7, "Pausing backlog processing at ", intfId, reason);
  if (!reason.empty()) FAST_RECORD(6, "Pausing backlog processing at ", intfId, reason);
}

Vek::Ptr<VlanIntfConfigCodef> vlanIntfConfigCodefFactory(const Vek::PtrConst<Vek::Clock>& clock,
                                                         const Vek::PtrConst<VlanIntfConfigDir>& configIn,
                                                         const Vek::Ptr<DynVlanIntfList>& dynVlanIntfList,
                                                         VlanIntfSm* parent) {
  return Vek::make<VlanIntfConfigCodef>(clock, configIn, dynVlanIntfList, parent);
}

}  // namespace Orvo
