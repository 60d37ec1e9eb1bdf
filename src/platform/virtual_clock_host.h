// A host whose time passes only when the program waits: every wait jumps
// straight to the next event (a timer tick every 10 ms, a retrace edge), so
// a run is exactly repeatable and as fast as the computer allows. Tests use
// it directly; the capture host builds on it.
//
// Disturbed, it plays a slow and loaded machine instead, still repeatably
// (the disturbances come from a seed): at some music polls time passes as if
// drawing had taken it (frames of more than two ticks, rows skipped, the row
// changing in the middle of a flash pass), and some waits end late (after
// the retrace pulse, a tick or several after the one waited for).
//
//   VirtualClockHost host;
//   SetHost(&host);
//   host.IdleUntil(host.Now() + 25'000'000);   // fires the ticks at 10 and 20 ms
//   host.Disturb(7);                            // from now on, disturbed by seed 7
#pragma once

#include <cstdint>
#include <stdexcept>

#include "platform/host.h"

inline constexpr uint64_t kTickNanoseconds = 10'000'000;  // 100 Hz

// What a virtual-clock host throws instead of ending the process.
struct ProcessExit : std::runtime_error {
  explicit ProcessExit(int exitStatus)
      : std::runtime_error("process exit"), status(exitStatus) {}
  int status;
};

class VirtualClockHost : public Host {
 public:
  uint64_t Now() override { return now_; }
  void IdleUntil(uint64_t deadline) override;
  void IdleForTick() override;
  bool DrivesTimerTicks() const override { return true; }
  void BeforeMusicStatus() override;
  // Throws ProcessExit, so that a test can watch a run end.
  [[noreturn]] void ExitProcess(int status) override;
  // Throws ProcessExit with the shell's status for the signal (128 + n).
  [[noreturn]] void ExitBySignal(int signalNumber) override;

  // Stops raising timer interrupts (a host without a tick source).
  void SetTicking(bool ticking) { ticking_ = ticking; }
  uint64_t TicksFired() const { return ticksFired_; }
  // Disturbed mode from `seed`; 0 turns it off (the default).
  void Disturb(uint64_t seed);

 protected:
  // Called before time moves on from `from` to `to` (from < to); nothing on
  // the emulated machine changes in between. The capture host samples its
  // video frames here.
  virtual void OnTimePassing(uint64_t from, uint64_t to) {
    (void)from;
    (void)to;
  }

 private:
  void AdvanceTo(uint64_t time);
  // Extra nanoseconds for one disturbance point: 0 unless 1 in `odds`, then
  // up to `most`. Always 0 when not disturbed.
  uint64_t Disturbance(uint64_t odds, uint64_t most);

  uint64_t now_ = 0;
  uint64_t randomState_ = 0;  // 0: undisturbed
  uint64_t nextTick_ = kTickNanoseconds;
  uint64_t ticksFired_ = 0;
  bool ticking_ = true;
};
