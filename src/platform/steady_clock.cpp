// Steady time and sleeps to a deadline.
#include "platform/steady_clock.h"

#include <time.h>

#include <chrono>

// The steady clock in nanoseconds.
uint64_t SteadyNanoseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// An absolute sleep on the monotonic clock, so that the time spent getting
// here does not add to it; a signal ends it early.
void SleepUntilSteady(uint64_t deadline) {
  timespec when = {static_cast<time_t>(deadline / 1'000'000'000),
                   static_cast<long>(deadline % 1'000'000'000)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr);
}
