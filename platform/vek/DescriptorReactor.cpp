#include "vek/DescriptorReactor.h"

#include <utility>

#include "vek/ActivityManager.h"

namespace Vek {

void DescriptorReactor::watch(int descriptor, short events) {
  if (ticket_ != 0 && descriptor == descriptor_ && events == events_) return;
  stop();
  descriptor_ = descriptor;
  events_ = events;
  ticket_ = activityManager().newTicket();
  activityManager().descriptors_.emplace(ticket_, this);
}

void DescriptorReactor::stop() {
  if (ticket_ != 0) activityManager().descriptors_.erase(std::exchange(ticket_, 0));
}

}  // namespace Vek
