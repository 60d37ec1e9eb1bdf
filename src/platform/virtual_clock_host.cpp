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

// Lets virtual time pass until the deadline.
void VirtualClockHost::IdleUntil(uint64_t deadline) {
  ServicePendingSignal();
  AdvanceTo(deadline);
}

// Jumps to the next tick and fires it (or 10 ms on, when not ticking).
void VirtualClockHost::IdleForTick() {
  ServicePendingSignal();
  AdvanceTo(ticking_ ? nextTick_ : now_ + kTickNanoseconds);
}

// Ends a run under test by throwing.
void VirtualClockHost::ExitProcess(int status) { throw ProcessExit(status); }

// Ends a run under test by throwing, with the status a shell would report.
void VirtualClockHost::ExitBySignal(int signalNumber) { throw ProcessExit(128 + signalNumber); }
