#pragma once

// In this program the monotonic clock moves only when it is read, and when the event loop would sleep. So a
// seed gives the same time slices on any machine, and a device that keeps failing is retried in no time.
// The durations that GoogleTest prints are on this clock too.

#include "vek/Types.h"

namespace Testing {

// How far each reading moves the clock: the larger, the less gets done in a time slice.
void clockTickIs(Vek::Seconds tick);

// Runs the event loop. Unlike settling, it also ends while two retry queues take turns without a break.
void runFor(Vek::Seconds duration);

}  // namespace Testing
