#include "vek/ActivityManager.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vek/DescriptorReactor.h"
#include "vek/Reactor.h"

namespace Vek {
namespace {

timespec toTimespec(Seconds duration) {
  constexpr Seconds longestSleep = 24 * 60 * 60;
  Seconds whole = 0;
  const Seconds fraction = std::modf(std::clamp(duration, 0.0, longestSleep), &whole);
  timespec result{};
  result.tv_sec = static_cast<time_t>(whole);
  result.tv_nsec = static_cast<long>(fraction * 1e9);
  return result;
}

}  // namespace

ActivityManager& activityManager() {
  // Never destroyed: machines that outlive main() still refer to it.
  static auto* const manager = new ActivityManager;
  return *manager;
}

bool ActivityManager::turn(Seconds maxWait) {
  bool ran = serveDescriptors(deferred_.empty() ? std::min(maxWait, clock_->nextDue() - now()) : 0);
  ran |= deliverNotifications();
  ran |= clock_->fireNext();
  return ran;
}

void ActivityManager::settle() {
  while (true) {
    if (turn(0)) continue;
    if (clock_->nextDue() > now() + settleHorizon) return;
    turn(settleHorizon);
  }
}

void ActivityManager::advance(Seconds duration) {
  while (true) {
    if (turn(0)) continue;
    const Seconds step = std::clamp(clock_->nextDue() - now(), 0.0, duration);
    skipped_ += step;
    duration -= step;
    if (duration <= 0) return settle();
  }
}

bool ActivityManager::serveDescriptors(Seconds maxWait) {
  std::vector<pollfd> polled;
  std::vector<uint64_t> tickets;
  for (const auto& [ticket, reactor] : descriptors_) {
    if (!reactor->owner_->isReacting()) continue;
    polled.push_back({reactor->descriptor_, reactor->events_, 0});
    tickets.push_back(ticket);
  }
  const timespec timeout = toTimespec(maxWait);
  if (ppoll(polled.data(), polled.size(), &timeout, nullptr) <= 0) return false;

  for (size_t i = 0; i < polled.size(); ++i) {
    // An earlier handler may have removed this reactor.
    const auto found = descriptors_.find(tickets[i]);
    if (polled[i].revents == 0 || found == descriptors_.end()) continue;
    const Ptr<Machine> alive = found->second->owner_;
    if (alive->isReacting()) found->second->handler_();
  }
  return true;
}

bool ActivityManager::deliverNotifications() {
  if (deferred_.empty()) return false;
  // What these handlers cause waits for the next turn.
  const uint64_t last = lastTicket_;
  while (!deferred_.empty() && deferred_.begin()->first <= last) deferred_.begin()->second->run();
  return true;
}

}  // namespace Vek
