// The steady-clock tick source.
#include "sound/wall_clock_ticker.h"

#include <chrono>

#include "platform/steady_clock.h"
#include "platform/timer_interrupt.h"
#include "sound/output_controls.h"
#include "sound/tick_schedule.h"

namespace {
constexpr uint64_t kTickNanoseconds = 10'000'000;
constexpr uint64_t kPauseNapNanoseconds = 5'000'000;
}  // namespace

// Starts the thread once.
void WallClockTicker::Start() {
  if (running_.exchange(true)) return;
  thread_ = std::thread([this] { Run(); });
}

// Stops and joins it.
void WallClockTicker::Stop() {
  running_.store(false);
  if (thread_.joinable()) thread_.join();
}

// Ticks at start + n * 10 ms; a late wake-up raises the ticks it missed. A
// pause of the player holds them: none is raised for the time paused, and
// the schedule starts again one period after the resume. A held tick source
// starts its schedule when the host hands the ticks over.
void WallClockTicker::Run() {
  while (running_.load() && !WaitForTickSourceRelease(std::chrono::steady_clock::now() + std::chrono::milliseconds(10))) {
  }
  TickSchedule schedule(SteadyNanoseconds(), kTickNanoseconds);
  while (running_.load()) {
    SleepUntilSteady(schedule.NextDeadline());
    if (OutputPaused()) {
      while (OutputPaused() && running_.load()) SleepUntilSteady(SteadyNanoseconds() + kPauseNapNanoseconds);
      schedule = TickSchedule(SteadyNanoseconds(), kTickNanoseconds);
      continue;
    }
    for (uint64_t due = schedule.TakeDue(SteadyNanoseconds()); due > 0 && running_.load(); --due) {
      RaiseTimerInterrupt();
    }
  }
}
