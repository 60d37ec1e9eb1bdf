// Virtual time: jumps from event to event, firing the timer on the way.
#include "platform/virtual_clock_host.h"

#include "platform/timer_interrupt.h"

// Moves time forward to `time`, raising every timer tick that falls on the
// way, each at its own instant.
void VirtualClockHost::AdvanceTo(uint64_t time) {
  while (ticking_ && nextTick_ <= time) {
    if (nextTick_ > now_) {
      OnTimePassing(now_, nextTick_);
      now_ = nextTick_;
    }
    nextTick_ += kTickNanoseconds;
    ++ticksFired_;
    RaiseTimerInterrupt();
  }
  if (time > now_) {
    OnTimePassing(now_, time);
    now_ = time;
  }
}

namespace {
constexpr uint64_t kMillisecond = 1'000'000;
}  // namespace

// Seeds the disturbances (splitmix64 never gets stuck, so any seed but 0 does).
void VirtualClockHost::Disturb(uint64_t seed) { randomState_ = seed; }

// One draw of splitmix64 decides whether, and how much.
uint64_t VirtualClockHost::Disturbance(uint64_t odds, uint64_t most) {
  if (randomState_ == 0) return 0;
  randomState_ += 0x9E3779B97F4A7C15ULL;
  uint64_t z = randomState_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  if (randomState_ == 0) randomState_ = 1;  // stay disturbed
  if (z % odds != 0) return 0;
  return (z >> 20) % (most + 1);
}

// Lets virtual time pass until the deadline (disturbed: sometimes later,
// by up to 20 ms, well past a retrace pulse and a tick or two).
void VirtualClockHost::IdleUntil(uint64_t deadline) {
  ServicePendingSignal();
  AdvanceTo(deadline + Disturbance(8, 20 * kMillisecond));
}

// Jumps to the next tick and fires it (or 10 ms on, when not ticking);
// disturbed, sometimes wakes up to 25 ms after it.
void VirtualClockHost::IdleForTick() {
  ServicePendingSignal();
  AdvanceTo((ticking_ ? nextTick_ : now_ + kTickNanoseconds) + Disturbance(6, 25 * kMillisecond));
}

// Disturbed: the time the drawing before this poll took. Mostly a little,
// now and then a frame's worth of rows, rarely a quarter of a second.
void VirtualClockHost::BeforeMusicStatus() {
  if (randomState_ == 0) return;
  uint64_t extra = Disturbance(4, 10 * kMillisecond);
  extra += Disturbance(16, 60 * kMillisecond);
  extra += Disturbance(64, 250 * kMillisecond);
  if (extra > 0) AdvanceTo(now_ + extra);
}

// Ends a run under test by throwing.
void VirtualClockHost::ExitProcess(int status) { throw ProcessExit(status); }

// Ends a run under test by throwing, with the status a shell would report.
void VirtualClockHost::ExitBySignal(int signalNumber) { throw ProcessExit(128 + signalNumber); }
