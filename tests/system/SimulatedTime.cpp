/*
 * Replaces the steady clock and ppoll() with versions that share one counter, sinceBoot, so that
 * waiting costs no real time.
 */
#include "system/SimulatedTime.h"

#include <poll.h>

#include <chrono>

#include "vek/ActivityManager.h"

namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

nanoseconds sinceBoot = 1h;
nanoseconds eachReading = 1ms;

}  // namespace

void Testing::clockTickIs(Vek::Seconds tick) {
  eachReading = std::chrono::duration_cast<nanoseconds>(std::chrono::duration<Vek::Seconds>(tick));
}

void Testing::runFor(Vek::Seconds duration) {
  const Vek::Seconds end = Vek::now() + duration;
  while (Vek::now() < end) Vek::activityManager().turn(end - Vek::now());
}

// These two take the place of the system's.

std::chrono::steady_clock::time_point std::chrono::steady_clock::now() noexcept {
  return time_point(sinceBoot += eachReading);
}

int ppoll(pollfd* fds, nfds_t nfds, const timespec* timeout, const sigset_t*) {
  const int ready = poll(fds, nfds, 0);
  // Only an idle poll moves the clock, by its full timeout: 1.5 s passes at once. A ready
  // descriptor or an error leaves it alone.
  if (ready == 0) sinceBoot += std::chrono::seconds(timeout->tv_sec) + nanoseconds(timeout->tv_nsec);
  return ready;
}
