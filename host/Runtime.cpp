/*
 * Ties one agent to its entities and its log, and runs the event loop for them. Patches may come
 * before start, but settle, advance and awaitRoomInLog use the log that start makes.
 */
#include "host/Runtime.h"

#include <utility>

#include "host/PatchApplier.h"
#include "host/PatchChecker.h"

namespace Host {
namespace {

// The gate is asked between ports, and measured at every 25th: this holds what 25 full trunks write.
constexpr size_t largestLogBacklog = size_t{16} * 1024 * 1024;

}  // namespace

Runtime::Runtime(Vek::Ptr<AgentBase::CAgent> agent) : agent_(std::move(agent)) {
  agent_->doConnect(entityManager_);
  agent_->doInit();
}

void Runtime::patch(const Json& json) {
  // The check is complete before the first change is made. Until start, the log passed here is
  // null.
  PatchApplier::apply(*entityManager_, attrLog_.get(), PatchChecker::check(*entityManager_, json));
}

void Runtime::start() {
  attrLog_ = Vek::make<Zerith::AttrLog>(entityManager_);
  agent_->doMountsComplete(Zerith::MountStatus::success, entityManager_);
}

void Runtime::settle() {
  Vek::ActivityManager& loop = Vek::activityManager();
  // Draining the log takes turns of the loop, which may bring new work, so the loop settles again
  // after each.
  for (loop.settle(); !attrLog_->isDrained(); loop.settle()) loop.turn(Vek::endOfTime);
}

void Runtime::advance(Vek::Seconds duration) {
  Vek::activityManager().advance(duration);
  settle();
}

void Runtime::awaitRoomInLog() {
  while (attrLog_->backlog() > largestLogBacklog) Vek::activityManager().turn(Vek::endOfTime);
}

}  // namespace Host
