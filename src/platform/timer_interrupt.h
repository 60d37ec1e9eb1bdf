// The timer interrupt (interrupt 8) of the emulated PC: a vector that the
// sound system's timer service and the frame clock install, and the call that
// a tick source makes on every tick.
#pragma once

#include <chrono>

using InterruptHandler = void (*)();

// Reads the handler installed for interrupt 8 (nullptr when none).
InterruptHandler GetTimerInterruptVector();
// Installs `handler` for interrupt 8.
void SetTimerInterruptVector(InterruptHandler handler);
// One timer interrupt: runs the installed handler, if any. Called by the
// tick source only (the sound output's thread natively, the virtual clock
// in a capture or a test), never by two threads at once.
void RaiseTimerInterrupt();

// Ticks raised so far (for hosts that idle until the next tick).
unsigned long TimerInterruptCount();
// For a host whose ticks come from another thread: sleeps until a tick after
// the `seen`-th has been raised (true) or until `deadline` (false).
bool WaitForTimerInterrupt(unsigned long seen, std::chrono::steady_clock::time_point deadline);

// Starting part-way: a host that runs the show on a virtual clock up to the
// starting instant raises the ticks itself (on the main flow) and holds the
// sound output's tick source back until then. A held tick source's thread
// waits before its first tick; ReleaseTickSource hands the ticks to it.
void HoldTickSource();
void ReleaseTickSource();
bool TickSourceHeld();
// On the tick source's thread: true once released, false at `deadline`.
bool WaitForTickSourceRelease(std::chrono::steady_clock::time_point deadline);
