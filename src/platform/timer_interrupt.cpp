// Interrupt 8's vector and the tick that runs it.
#include "platform/timer_interrupt.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
std::atomic<InterruptHandler> vector8{nullptr};
std::atomic<unsigned long> ticksRaised{0};
// Wakes a main flow that sleeps until the next tick.
std::mutex tickMutex;
std::condition_variable tickRaised;
// Guarded by tickMutex; tickRaised also announces the release.
bool tickSourceHeld = false;
}  // namespace

// The handler that interrupt 8 runs now.
InterruptHandler GetTimerInterruptVector() { return vector8.load(std::memory_order_acquire); }

// Replaces interrupt 8's handler.
void SetTimerInterruptVector(InterruptHandler handler) {
  vector8.store(handler, std::memory_order_release);
}

// Runs the installed handler for one tick, then wakes whoever waits for it.
void RaiseTimerInterrupt() {
  InterruptHandler handler = vector8.load(std::memory_order_acquire);
  if (handler != nullptr) handler();
  {
    std::lock_guard<std::mutex> lock(tickMutex);
    ticksRaised.fetch_add(1, std::memory_order_release);
  }
  tickRaised.notify_all();
}

// Ticks raised since the start.
unsigned long TimerInterruptCount() { return ticksRaised.load(std::memory_order_acquire); }

// Sleeps on the condition until the count moves or the deadline passes.
bool WaitForTimerInterrupt(unsigned long seen, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(tickMutex);
  return tickRaised.wait_until(lock, deadline, [seen] { return ticksRaised.load(std::memory_order_acquire) != seen; });
}

// The host raises the ticks itself until it calls ReleaseTickSource.
void HoldTickSource() {
  std::lock_guard<std::mutex> lock(tickMutex);
  tickSourceHeld = true;
}

// The tick source's turn: wakes its thread.
void ReleaseTickSource() {
  {
    std::lock_guard<std::mutex> lock(tickMutex);
    tickSourceHeld = false;
  }
  tickRaised.notify_all();
}

bool TickSourceHeld() {
  std::lock_guard<std::mutex> lock(tickMutex);
  return tickSourceHeld;
}

// Sleeps on the condition until released or the deadline passes.
bool WaitForTickSourceRelease(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(tickMutex);
  return tickRaised.wait_until(lock, deadline, [] { return !tickSourceHeld; });
}
