// Steady time and precise waits.
#include "platform/native/native_clock.h"

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace {
// Closer than this to the deadline, only yield: a sleep might overshoot.
constexpr uint64_t kSpinMargin = 1'000'000;
}  // namespace

// The steady clock in nanoseconds.
uint64_t SteadyNanoseconds() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// Relative sleep on the monotonic clock.
void SleepNanoseconds(uint64_t nanoseconds) {
  timespec duration = {static_cast<time_t>(nanoseconds / 1'000'000'000),
                       static_cast<long>(nanoseconds % 1'000'000'000)};
  clock_nanosleep(CLOCK_MONOTONIC, 0, &duration, nullptr);
}

// Sleep while far from the deadline, yield while near it.
bool WaitStepTowards(uint64_t deadline, uint64_t maxSleepNanoseconds) {
  uint64_t now = SteadyNanoseconds();
  if (now >= deadline) return true;
  uint64_t remaining = deadline - now;
  if (remaining > kSpinMargin) {
    SleepNanoseconds(std::min(remaining - kSpinMargin, maxSleepNanoseconds));
  } else {
    sched_yield();
  }
  return false;
}
