// The work queue and the retry queue.

#include "kernel/VlanIntfCommon.h"
#include "vek/Trace.h"

VEK_TRACE_FACILITY("Orvo", "VlanIntfCommon");

namespace Orvo {
namespace {

constexpr Vek::Seconds firstRetryDelay = 1.0;
constexpr Vek::Seconds retryPassBudget = 0.3;
constexpr Vek::Seconds retryFollowUpDelay = 0.5;

}  // namespace

void VlanIntfCommon::queueIntf(Lanx::IntfId intfId) {
  intfBackLogIs(intfId, QueuedWork::evaluation);
  armIntfConfigClock();
}

void VlanIntfCommon::evaluateInterfaceConfiguration() {
  FAST_TRACE(8, "VlanIntfCommon::evaluateInterfaceConfiguration()");
  for (const auto& [intfId, member] : intf()) intfBackLogIs(intfId, QueuedWork::evaluation);
  armIntfConfigClock();
}

void VlanIntfCommon::queueMtu(Lanx::IntfId intfId) {
  if (!intfBackLog().contains(intfId)) intfBackLogIs(intfId, QueuedWork::mtu);
  armIntfConfigClock();
}

void VlanIntfCommon::queueAllMtus() {
  FAST_TRACE(8, "VlanIntfCommon::queueAllMtus()");
  for (const auto& [intfId, member] : intf()) queueMtu(intfId);
}

void VlanIntfCommon::forgetIntf(Lanx::IntfId intfId) {
  intfDel(intfId);
  intfBackLogDel(intfId);
  retryIntfCollectionDel(intfId);
  awaitedVlanId_.erase(intfId);
  unnameableIntfs_.erase(intfId);
}

void VlanIntfCommon::handleIntfConfigClock() {
  FAST_TRACE(8, traceNames().machine, "::handleIntfConfigClock()");
  const Vek::Seconds deadline = Vek::now() + timeSlice;
  for (const auto& [intfId, work] : intfBackLog()) {
    if (Vek::now() > deadline) {
      FAST_TRACE(7, "Pausing intfBackLog processing at ", intfId);
      break;
    }
    if (work == QueuedWork::evaluation) {
      doEvaluateQueuedIntf(intfId);
    } else {
      doSyncQueuedMtu(intfId);
    }
    intfBackLogDel(intfId);
  }
  if (!intfBackLog().empty()) armIntfConfigClock();
}

void VlanIntfCommon::addIntfToRetryCollection(Lanx::IntfId intfId, const Vek::String8& deviceName) {
  retryIntfCollectionIs(intfId, true);
  clock_.timeMinIs(Vek::now() + firstRetryDelay);
  FAST_TRACE(8, "VlanIntfCommon: ", deviceName, ": Scheduled retry for ", intfId);
}

void VlanIntfCommon::handleClock() {
  FAST_TRACE(8, "void Orvo::VlanIntfCommon::handleClock()");
  doRetryEvaluateIntfConfiguration();
}

// Goes round and round the queue until it is empty or the time is up.
void VlanIntfCommon::doRetryEvaluateIntfConfiguration() {
  FAST_TRACE(8, "void Orvo::VlanIntfCommon::doRetryEvaluateIntfConfiguration()");
  const Vek::Seconds deadline = Vek::now() + retryPassBudget;
  for (auto cursor = retryIntfCollection().from(retryBookmark()); !retryIntfCollection().empty(); ++cursor) {
    if (!cursor) cursor = retryIntfCollection().begin();
    const Lanx::IntfId intfId = cursor->key;
    if (Vek::now() > deadline) {
      FAST_TRACE(7, "Pausing retry processing at ", intfId);
      retryBookmarkIs(intfId);
      return clock_.timeMinIs(Vek::now() + retryFollowUpDelay);
    }
    FAST_TRACE(8, "Retrying doEvaluateInterfaceConfiguration() for ", intfId);
    if (retryNeeded(intfId)) {
      FAST_TRACE(8, "VlanIntfCommon: retry processing failed for ", intfId);
    } else {
      retryIntfCollectionDel(intfId);
    }
  }
  FAST_TRACE(7, "retry processing finished");
  retryBookmarkIs({});
}

}  // namespace Orvo
