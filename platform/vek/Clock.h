#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "vek/MachineBase.h"
#include "vek/Types.h"

namespace Vek {

class ClockReactor;

// The monotonic clock plus whatever the activity manager has skipped.
Seconds now();

// The wake-ups of all its reactors, in the order in which they are due.
class Clock : public PtrInterface {
 public:
  Seconds nextDue() const { return armed_.empty() ? endOfTime : armed_.begin()->first.first; }
  // Runs the first wake-up if it is due.
  bool fireNext() const;

 private:
  friend class ClockReactor;

  using Slot = std::pair<Seconds, uint64_t>;

  mutable std::map<Slot, ClockReactor*> armed_;
  mutable uint64_t armings_ = 0;
};

// A machine's one-shot wake-up.
class ClockReactor {
 public:
  explicit ClockReactor(Machine* owner) : owner_(owner) {}
  ClockReactor(const ClockReactor&) = delete;
  ClockReactor& operator=(const ClockReactor&) = delete;
  ~ClockReactor() { timeMinIs(endOfTime); }

  // Once, before it is armed. Without a clock it never fires.
  void onTime(PtrConst<Clock> clock, std::function<void()> handler);

  Seconds timeMin() const { return slot_.first; }
  // An absolute time; asSoonAsPossible queues behind what is due already, and endOfTime disarms.
  void timeMinIs(Seconds time);

 private:
  friend class Clock;

  Machine* owner_;
  PtrConst<Clock> clock_;
  std::function<void()> handler_;
  Clock::Slot slot_{endOfTime, 0};
};

}  // namespace Vek
