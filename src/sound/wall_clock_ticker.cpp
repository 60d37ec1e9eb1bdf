// The steady-clock tick source.
#include "sound/wall_clock_ticker.h"

#include <chrono>

#include "platform/timer_interrupt.h"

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

// Ticks at start + n * 10 ms. After a long stall (the process stopped)
// the schedule starts again from now instead of firing a burst.
void WallClockTicker::Run() {
  using Clock = std::chrono::steady_clock;
  constexpr auto kTick = std::chrono::milliseconds(10);
  auto deadline = Clock::now() + kTick;
  while (running_.load()) {
    std::this_thread::sleep_until(deadline);
    if (!running_.load()) break;
    RaiseTimerInterrupt();
    deadline += kTick;
    auto now = Clock::now();
    if (now - deadline > 20 * kTick) deadline = now + kTick;
  }
}
