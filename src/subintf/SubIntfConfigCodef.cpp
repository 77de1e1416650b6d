/*
 * Holds each subinterface back until its configuration, status and status-local entries all exist,
 * then hands it on in time slices. Notifications put an id in the backlog or, when it can be
 * neither released nor taken back, drop it from there and have a leftover device destroyed.
 * processEntry decides between release and taking back from the state at that moment, not from the
 * event that queued the id. A release makes the parent's copy of the configuration, starts the
 * SubIntfConfigEntrySm that fills it, and then asks the parent for an evaluation.
 */
#include "subintf/SubIntfConfigCodef.h"

#include "subintf/KernelDeviceName.h"
#include "subintf/SubIntfConfigEntrySm.h"
#include "subintf/SubIntfSm.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("SubIntfSm");

namespace Orvo {

using Interface::SubIntfConfigDir;
using Interface::SubIntfStatusDir;
using Interface::SubIntfStatusLocalDir;
using Lanx::IntfId;

namespace {

constexpr uint32_t lastSubIntfNumber = 4094;

// Passes 1 to 4094, so 0 and 4095 are both refused. Both notification paths ask here before they
// queue an id, which is why processEntry has no check of its own.
bool isWithinLimits(IntfId intfId) {
  const uint32_t number = Lanx::SubIntfId::subIntf(intfId);
  if (number >= 1 && number <= lastSubIntfNumber) return true;
  FAST_TRACE(0, "Ignoring ", intfId, ": not an Ethernet or port-channel subinterface from 1 to 4094");
  return false;
}

}  // namespace

SubIntfConfigCodef::SubIntfConfigCodef(const Vek::PtrConst<Vek::Clock>& clock,
                                       const Vek::PtrConst<SubIntfConfigDir>& intfConfigDir,
                                       const Vek::PtrConst<SubIntfStatusDir>& intfStatusDir,
                                       const Vek::PtrConst<SubIntfStatusLocalDir>& intfStatusLocalDir,
                                       SubIntfSm* parent)
    : Codef(clock, parent->orvoAgent()), parent_(parent) {
  // Status and status-local share one handler, since either can be the last entry to arrive or the
  // first to go.
  const auto onStatus = [this](IntfId intfId) { handleSubIntfStatus(intfId); };
  intfConfigDir_.watch(intfConfigDir).onDeferred(SubIntfConfigDir::onIntfConfig, [this](IntfId intfId) {
    handleSubIntfConfig(intfId);
  });
  intfStatusDir_.watch(intfStatusDir).onDeferred(SubIntfStatusDir::onIntfStatus, onStatus);
  intfStatusLocalDir_.watch(intfStatusLocalDir)
      .onDeferred(SubIntfStatusLocalDir::onIntfStatusLocal, onStatus);
  // Comes after the watches because it walks intfConfigDir at once.
  handleInitialized();
}

void SubIntfConfigCodef::handleInitialized() {
  FAST_TRACE(8, "void Orvo::SubIntfConfigCodef::handleInitialized()");
  VEK_ASSERT_TEXT(!initialized(), "! initialized()");
  initializedIs(true);
  // Set before the walk below puts the first ids in the backlog.
  backlogQuantumIs(SubIntfSm::timeSlice);
  handleSubIntfConfig();
}

void SubIntfConfigCodef::handleSubIntfConfig() {
  FAST_TRACE(8, "void Orvo::SubIntfConfigCodef::handleSubIntfConfig()");
  for (const auto& [intfId, config] : intfConfigDir()->intfConfig()) handleSubIntfConfig(intfId);
}

void SubIntfConfigCodef::handleSubIntfConfig(IntfId intfId) {
  FAST_TRACE(8, "SubIntfConfigCodef(", intfId, ")::handleSubIntfConfig()");
  // Counted before the limit check, so refused ids count as well.
  updatesSeenInc(1);
  if (!isWithinLimits(intfId)) return;
  // A released one is queued even when its configuration has just gone, so that processEntry can
  // take it back.
  if (existsInZerith(intfId) || parent_->subIntfConfigAfterCodef(intfId)) return addToBacklog(intfId);
  FAST_TRACE(8, "Deleting intfId: ", intfId, " from backlog");
  backlogDel(intfId);
  // One that is not released can still have the device of an earlier release or run.
  parent_->maybeDestroyDevice(intfId);
}

// One that waits is released when both entries are there, and a released one is taken back when one goes.
void SubIntfConfigCodef::handleSubIntfStatus(IntfId intfId) {
  FAST_TRACE(8, "SubIntfConfigCodef(", intfId, ")::handleSubIntfStatus()");
  // Only a mismatch needs work. If the status entry of a released one goes, false differs from
  // true and the id is queued to be taken back; if an entry is merely replaced, both sides are
  // true and nothing happens here.
  if (existsInZerith(intfId) == (parent_->subIntfConfigAfterCodef(intfId) != nullptr)) return;
  if (isWithinLimits(intfId)) addToBacklog(intfId);
}

bool SubIntfConfigCodef::existsInZerith(IntfId intfId) const {
  return intfConfigDir()->intfConfig(intfId) && intfStatusDir()->intfStatus(intfId) &&
         intfStatusLocalDir()->intfStatusLocal(intfId);
}

void SubIntfConfigCodef::addToBacklog(IntfId intfId) {
  FAST_TRACE(8, "Adding intfId: ", intfId, " to backlog");
  enqueue(intfId);
}

uint64_t SubIntfConfigCodef::processBacklog(const Vek::Seconds& startTime) {
  FAST_TRACE(8, "virtual U64 Orvo::SubIntfConfigCodef::processBacklog(const Vek::Seconds&)");
  const uint64_t count = Codef::processBacklog(startTime);
  if (backlog().empty()) {
    FAST_TRACE(7, "backlog finished ", count, " remaining size ", backlogSize());
    // While entries remain, the bookmark is left as it is.
    bookmarkIs({});
  }
  return count;
}

// Handles one id for each call, though not necessarily the one it was given. When nextInTurn picks
// another, only that one leaves the backlog and the queued id waits for a later call.
uint64_t SubIntfConfigCodef::processEntry(const IntfId& queued) {
  const IntfId intfId = nextInTurn(queued);
  backlogDel(intfId);
  if (existsInZerith(intfId)) {
    release(intfId);
  } else {
    FAST_TRACE(8, "Removing subIntf: ", intfId, " from output");
    takeBack(intfId);
  }
  return 1;
}

// Of the users of one VLAN id, the one whose device carries it goes first, so a restart changes no winner.
IntfId SubIntfConfigCodef::nextInTurn(IntfId queued) const {
  const auto config = intfConfigDir()->intfConfig(queued);
  // Without a configuration there is no VLAN id to compete for, and the entry is only going to be
  // taken back.
  if (!config) return queued;
  // The closing dot makes the text a prefix of et1.5 but not of et10.5.
  const Vek::String8 siblings = kernelDeviceName(Lanx::SubIntfId::parentIntfIdFromSubIntf(queued)) + '.';
  const IntfId holder = parent_->holderOfVlanId(config->vlanId(), siblings);
  // The holder goes first only if it waits too. With .10 and .20 both queued for VLAN 100 and the
  // device of .20 carrying it, a call for .10 handles .20, which then counts as the first user.
  return backlog(holder) ? holder : queued;
}

void SubIntfConfigCodef::release(IntfId intfId) {
  // An earlier copy is removed first, so that the new copier watches the configuration entry that
  // exists now. The device survives this, because maybeDestroyDevice leaves it alone while all the
  // entries exist.
  if (parent_->subIntfConfigAfterCodef(intfId)) {
    FAST_TRACE(8, "Deleting subIntf: ", intfId, " from output (stale)");
    takeBack(intfId);
  }
  subIntfConfigEntrySmIs(intfId, intfId, intfConfigDir()->intfConfig(intfId),
                         parent_->subIntfConfigAfterCodefIs(intfId));
  // Evaluations set off while the copy was being filled ended early, as isCopied was still false,
  // so the finished copy is evaluated here.
  parent_->doEvaluateInterfaceConfiguration(intfId);
}

void SubIntfConfigCodef::takeBack(IntfId intfId) {
  // The copier goes before the copy it writes to. If the id was not released, the call after this
  // one only looks for a leftover device.
  subIntfConfigEntrySmDel(intfId);
  parent_->subIntfConfigAfterCodefDel(intfId);
}

void SubIntfConfigCodef::tracePause(const IntfId& intfId, std::string_view reason) {
  FAST_TRACE(7, "Pausing backlog processing at ", intfId, reason);
}

void SubIntfConfigCodef::traceProgress(uint64_t count) {
  FAST_TRACE(7, "backlog processed ", count, " remaining size ", backlogSize());
}

Vek::Ptr<SubIntfConfigCodef> subIntfConfigCodefFactory(
    const Vek::PtrConst<Vek::Clock>& clock, const Vek::PtrConst<SubIntfConfigDir>& intfConfigDir,
    const Vek::PtrConst<SubIntfStatusDir>& intfStatusDir,
    const Vek::PtrConst<SubIntfStatusLocalDir>& intfStatusLocalDir, SubIntfSm* parent) {
  return Vek::make<SubIntfConfigCodef>(clock, intfConfigDir, intfStatusDir, intfStatusLocalDir, parent);
}

}  // namespace Orvo
