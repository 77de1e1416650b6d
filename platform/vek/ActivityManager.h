#pragma once

#include <cstdint>
#include <map>

#include "vek/Clock.h"

namespace Vek {

class DeferredHook;
class DescriptorReactor;

// The event loop. Nothing that it runs may call it.
class ActivityManager {
 public:
  // A wake-up that is this near keeps the loop from being settled.
  static constexpr Seconds settleHorizon = 0.1;

  PtrConst<Clock> clock() const { return clock_; }
  Seconds skipped() const { return skipped_; }

  // Serves the descriptors that are ready, the notifications that wait and one wake-up that is due, so that
  // no descriptor waits for more than one time slice. Sleeps up to `maxWait` first if there is nothing to
  // do. Returns whether anything ran.
  bool turn(Seconds maxWait);
  // Turns until nothing waits and no wake-up is near.
  void settle();
  // Skips `duration`, stopping at every wake-up on the way, and settles.
  void advance(Seconds duration);

 private:
  friend class DeferredHook;
  friend class DescriptorReactor;

  uint64_t newTicket() { return ++lastTicket_; }
  bool serveDescriptors(Seconds maxWait);
  bool deliverNotifications();

  Ptr<Clock> clock_ = make<Clock>();
  Seconds skipped_ = 0;
  uint64_t lastTicket_ = 0;
  std::map<uint64_t, DeferredHook*> deferred_;
  std::map<uint64_t, DescriptorReactor*> descriptors_;
};

ActivityManager& activityManager();

}  // namespace Vek
