// The host's own clock: steady nanoseconds, and waits that end on time. A
// kernel sleep can overshoot by a millisecond or more, so a precise wait
// sleeps to about 1 ms before its deadline and then yields until it.
//
//   uint64_t deadline = SteadyNanoseconds() + 14'000'000;
//   while (!WaitStepTowards(deadline)) PumpEverything();   // returns true at the deadline
#pragma once

#include <cstdint>

// Monotonic time in nanoseconds.
uint64_t SteadyNanoseconds();

// One bounded step of a precise wait: true when `deadline` (steady
// nanoseconds) has passed; otherwise sleeps at most `maxSleep` (less near the
// deadline, where it only yields the processor) and returns false.
bool WaitStepTowards(uint64_t deadline, uint64_t maxSleepNanoseconds = 2'000'000);

// Sleeps for about `nanoseconds` (at least that long, unless a signal comes).
void SleepNanoseconds(uint64_t nanoseconds);
