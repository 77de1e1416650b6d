#pragma once

#include <cstdint>
#include <string_view>

#include "services/CodefBase.h"

namespace Orvo {

class Agent;

// Without an agent there is no gate.
bool isAttrLogReady(Agent* orvoAgent);

// What the four deferral machines share: a backlog of keys, worked off in slices that pause when their time
// is up or the attribute log is full, and that go on where the last one paused.
template <class Key>
class Codef : public Tolm::CodefBase {
  VEK_TABLE(Key, bool, backlog);
  VEK_STATE(Key, bookmark);
  VEK_STATE(bool, initialized);

  uint32_t backlogSize() const override { return static_cast<uint32_t>(backlog_.size()); }

  uint64_t processBacklog(const Vek::Seconds& startTime) override {
    const Vek::Seconds deadline = startTime + backlogQuantum();
    uint64_t count = 0;
    for (Key key = bookmark_; !backlog_.empty(); count += processEntry(key)) {
      const auto next = backlog_.from(key);
      key = next ? next->key : backlog_.firstKey();
      traceProgress(count);
      const bool timeIsUp = count > 0 && Vek::now() >= deadline;
      if (timeIsUp || !isAttrLogReady(orvoAgent_)) {
        pauseAt(key, !timeIsUp);
        break;
      }
    }
    return count;
  }

 protected:
  Codef(const Vek::PtrConst<Vek::Clock>& clock, Agent* orvoAgent) : CodefBase(clock), orvoAgent_(orvoAgent) {}

  void enqueue(const Key& key) {
    backlogIs(key, true);
    armBacklogClock();
  }

  // One step of work, which returns what it adds to the slice's count. It takes the key out of the backlog,
  // or leaves it there to get the next step too.
  virtual uint64_t processEntry(const Key& key) = 0;
  // Each machine traces to its own facility. `reason` is empty when the time is up.
  virtual void tracePause(const Key& key, std::string_view reason) = 0;
  virtual void traceProgress(uint64_t /*count*/) {}

 private:
  void pauseAt(const Key& key, bool attrLogFull) {
    tracePause(key, attrLogFull ? " - attr log full" : "");
    bookmark_ = key;
    if (attrLogFull) yieldToAttrLog();
  }

  Agent* orvoAgent_;
};

}  // namespace Orvo
