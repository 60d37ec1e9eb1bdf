// Interrupt 8's vector and the tick that runs it.
#include "platform/timer_interrupt.h"

#include <atomic>

namespace {
std::atomic<InterruptHandler> vector8{nullptr};
std::atomic<unsigned long> ticksRaised{0};
}  // namespace

// The handler that interrupt 8 runs now.
InterruptHandler GetTimerInterruptVector() { return vector8.load(std::memory_order_acquire); }

// Replaces interrupt 8's handler.
void SetTimerInterruptVector(InterruptHandler handler) {
  vector8.store(handler, std::memory_order_release);
}

// Runs the installed handler for one tick.
void RaiseTimerInterrupt() {
  InterruptHandler handler = vector8.load(std::memory_order_acquire);
  if (handler != nullptr) handler();
  ticksRaised.fetch_add(1, std::memory_order_release);
  ticksRaised.notify_all();
}

// Ticks raised since the start.
unsigned long TimerInterruptCount() { return ticksRaised.load(std::memory_order_acquire); }
