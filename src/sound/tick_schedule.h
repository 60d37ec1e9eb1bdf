// When the ticks of a wall-clock tick source are due: tick n at start + n
// periods, whenever the thread gets to run. A thread that wakes late raises
// every tick it missed at once, so the music and the frame clock lose
// nothing; only after a stall longer than the limit (the process was
// stopped, or suspended with the machine) does the schedule start again
// from the present instead of playing the backlog as a burst.
//
//   TickSchedule schedule(SteadyNs(), 10'000'000);
//   for (;;) {
//     SleepUntil(schedule.NextDeadline());
//     for (uint64_t n = schedule.TakeDue(SteadyNs()); n > 0; --n) RaiseTimerInterrupt();
//   }
#pragma once

#include <cstdint>

class TickSchedule {
 public:
  // Backlogs beyond this many ticks are dropped.
  static constexpr uint64_t kStallTicks = 20;

  TickSchedule(uint64_t startNanoseconds, uint64_t periodNanoseconds)
      : period_(periodNanoseconds), next_(startNanoseconds + periodNanoseconds) {}
  // The instant the next tick is due.
  uint64_t NextDeadline() const { return next_; }
  // The ticks due by `now` that are still to be raised (marked raised).
  uint64_t TakeDue(uint64_t nowNanoseconds);
  // Ticks dropped after stalls so far.
  uint64_t Dropped() const { return dropped_; }

 private:
  uint64_t period_;
  uint64_t next_;
  uint64_t dropped_ = 0;
};
