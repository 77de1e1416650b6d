#include "services/CodefBase.h"

#include <algorithm>

namespace Tolm {

CodefBase::CodefBase(const Vek::PtrConst<Vek::Clock>& clock) {
  clock_.onTime(clock, [this] { handleClock(); });
}

void CodefBase::handleClock() {
  const Vek::Seconds startTime = Vek::now();
  stoppedByAttrLog_ = false;
  const uint64_t count = processBacklog(startTime);
  const Vek::Seconds endTime = Vek::now();
  ++dispatchCount_;
  updatesProcessed_ += count;
  timeUsed_ += endTime - startTime;
  if (backlogSize() == 0) return;

  ++yieldBeforeFinishingCount_;
  wait_ = count > 0 ? shortestWait : std::min(2 * wait_, longestWait);
  clock_.timeMinIs(stoppedByAttrLog_ ? endTime + wait_ : Vek::asSoonAsPossible);
}

}  // namespace Tolm
