// The real host's clock: steady nanoseconds, and sleeps to an absolute
// deadline on the same clock, for the native host and the native tick
// sources. A wait sleeps; it never spins or yields in a loop, which starves
// under a scheduler that shares the core with a busy process. A sleep may
// end late (the emulated machine is built to take that: see
// VgaReadInputStatus1 and TickSchedule), or early when a signal arrives.
//
//   uint64_t deadline = SteadyNanoseconds() + 14'000'000;
//   while (SteadyNanoseconds() < deadline) { PumpEverything(); SleepUntilSteady(deadline); }
#pragma once

#include <cstdint>

// Monotonic time in nanoseconds (CLOCK_MONOTONIC, as std::chrono::steady_clock).
uint64_t SteadyNanoseconds();

// Sleeps until `deadline` (steady nanoseconds), or until a signal arrives.
void SleepUntilSteady(uint64_t deadline);
