#include "vek/Clock.h"

#include <algorithm>
#include <chrono>

#include "vek/ActivityManager.h"

namespace Vek {

Seconds now() {
  const std::chrono::duration<Seconds> monotonic = std::chrono::steady_clock::now().time_since_epoch();
  return monotonic.count() + activityManager().skipped();
}

bool Clock::fireNext() const {
  if (nextDue() > now()) return false;
  ClockReactor* reactor = armed_.begin()->second;
  reactor->timeMinIs(endOfTime);
  const Ptr<Machine> alive = reactor->owner_;
  if (alive->isReacting()) reactor->handler_();
  return true;
}

void ClockReactor::onTime(PtrConst<Clock> clock, std::function<void()> handler) {
  clock_ = std::move(clock);
  handler_ = std::move(handler);
}

void ClockReactor::timeMinIs(Seconds time) {
  if (!clock_) return;
  const Seconds current = now();
  // A wake-up that is due keeps its turn, however often it is asked for again.
  if (time <= current && timeMin() <= current) return;
  if (timeMin() != endOfTime) clock_->armed_.erase(slot_);
  slot_ = {std::max(time, current), ++clock_->armings_};
  if (time != endOfTime) clock_->armed_.emplace(slot_, this);
}

}  // namespace Vek
