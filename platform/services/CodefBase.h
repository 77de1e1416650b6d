#pragma once

#include <cstdint>

#include "vek/Machine.h"

namespace Tolm {

// The base of a deferral machine: runs processBacklog in time slices for as long as there is a backlog.
class CodefBase : public Vek::Machine {
  VEK_STATE(Vek::Seconds, backlogQuantum, 0.01);
  VEK_STATE(uint64_t, updatesSeen);
  VEK_STATE(uint64_t, updatesProcessed);
  VEK_STATE(Vek::Seconds, timeUsed);
  VEK_STATE(uint64_t, dispatchCount);
  VEK_STATE(uint64_t, yieldBeforeFinishingCount);

  virtual uint32_t backlogSize() const = 0;
  // Works for one slice, and returns how much it got done.
  virtual uint64_t processBacklog(const Vek::Seconds& startTime) = 0;

  void updatesSeenInc(uint64_t count) { updatesSeen_ += count; }
  void armBacklogClock() { clock_.timeMinIs(Vek::asSoonAsPossible); }

 protected:
  explicit CodefBase(const Vek::PtrConst<Vek::Clock>& clock);

  // For a slice that the attribute log stops: the next one waits a moment, longer while nothing moves.
  void yieldToAttrLog() { stoppedByAttrLog_ = true; }

 private:
  static constexpr Vek::Seconds shortestWait = 0.0002;
  static constexpr Vek::Seconds longestWait = 0.05;

  void handleClock();

  Vek::ClockReactor clock_{this};
  bool stoppedByAttrLog_ = false;
  Vek::Seconds wait_ = shortestWait;
};

}  // namespace Tolm
