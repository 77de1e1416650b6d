/*
 * Mirrors the selected ports into the core and applies their deferred changes in slices. A port
 * that appears, vanishes or is replaced is handled at once through stage() or a deletion. Later
 * changes to its deferred settings come back from its entry machine through updateBacklog(), which
 * queues or unqueues the port, and processEntry() then has that machine apply them step by step.
 */
#include "deferral/SwitchIntfConfigCodef.h"

#include "bridging/BridgingConfigSm.h"
#include "deferral/SwitchIntfConfigEntrySm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SwitchIntfCodef", "SwitchIntfConfigCodef");

namespace Orvo {

using Bridging::SwitchIntfConfigDir;
using Lanx::IntfId;

SwitchIntfConfigCodef::SwitchIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                                             const Vek::PtrConst<SwitchIntfConfigDir>& configIn,
                                             BridgingConfigSm* configOut)
    : Codef(clock, configOut->orvoAgent()), configOut_(configOut) {
  configIn_.watch(configIn).onDeferred(SwitchIntfConfigDir::onSwitchIntfConfig,
                                       [this](IntfId intfId) { handleSwitchIntfConfig(intfId); });
  handleInitialized();
}

void SwitchIntfConfigCodef::handleInitialized() {
  TRACE(8, __PRETTY_FUNCTION__);
  VEK_ASSERT(!initialized());
  initializedIs(true);
  handleSwitchIntfConfig();
}

void SwitchIntfConfigCodef::handleSwitchIntfConfig() {
  TRACE(8, __PRETTY_FUNCTION__);
  for (const auto& [intfId, in] : configIn_->switchIntfConfig()) stage(in);
}

void SwitchIntfConfigCodef::handleSwitchIntfConfig(IntfId intfId) {
  TRACE(8, __PRETTY_FUNCTION__);
  // The old entry machine goes in either case, since it watches the previous source; stage()
  // creates another one bound to the current source.
  switchIntfConfigEntrySmDel(intfId);
  if (const auto in = configIn_->switchIntfConfig(intfId)) return stage(in);

  backlogDel(intfId);
  TRACE(8, " Deleting SwitchIntfConfigSm IntfId=", intfId);
  configOut_->switchIntfConfigAfterCodefDel(intfId);
}

void SwitchIntfConfigCodef::stage(const Vek::PtrConst<Bridging::Input::SwitchIntfConfig>& in) {
  const IntfId intfId = in->intfId();
  // Only a state file of an older version can select the CPU, whose membership is no port's.
  if (intfId == IntfId::cpu()) return;
  TRACE(8, " Creating SwitchIntfConfigSm IntfId=", intfId);
  auto out = configOut_->switchIntfConfigAfterCodef(intfId);
  // Access is only a starting value: the entry machine copies the selected mode over it as soon as
  // it is created. An existing entry is reused, with whatever it held before.
  if (!out) out = configOut_->switchIntfConfigAfterCodefIs(intfId, Bridging::Input::SwitchportMode::access);
  switchIntfConfigEntrySmIs(intfId, in, out, this);
}

void SwitchIntfConfigCodef::updateBacklog(IntfId intfId, bool intfconfigsEqual) {
  TRACE(8, __PRETTY_FUNCTION__);
  updatesSeenInc(1);
  if (!intfconfigsEqual) {
    TRACE(8, "Adding IntfId: ", intfId, " to backlog");
    enqueue(intfId);
  } else if (backlog(intfId)) {
    TRACE(8, "Deleting IntfId: ", intfId, " from backlog because configs are equal");
    backlogDel(intfId);
  }
}

uint64_t SwitchIntfConfigCodef::processEntry(const IntfId& intfId) {
  TRACE(8, "backlog processing ", intfId);
  if (const auto entrySm = switchIntfConfigEntrySm(intfId)) {
    // Operations remain, so the key stays queued and gets the next step. Returning 0 also keeps
    // the slice from ending on time before one port is finished: a port with two steps left
    // returns 0, then 1.
    if (!entrySm->performPendingOperations()) return 0;
  } else {
    TRACE(7, "No SwitchIntfConfigEntrySm found for ", intfId);
  }
  // Also reached when the entry machine is gone; a key left behind would be picked up again and
  // again.
  backlogDel(intfId);
  return 1;
}

void SwitchIntfConfigCodef::tracePause(const IntfId& intfId, std::string_view reason) {
  TRACE(7, "Pausing backlog processing at ", intfId, reason);
}

Vek::Ptr<SwitchIntfConfigCodef> switchIntfConfigCodefFactory(
    const Vek::PtrConst<Vek::Clock>& clock, const Vek::PtrConst<SwitchIntfConfigDir>& configIn,
    BridgingConfigSm* configOut) {
  return Vek::make<SwitchIntfConfigCodef>(clock, configIn, configOut);
}

}  // namespace Orvo
