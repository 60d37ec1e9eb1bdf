// The desktop host: steady clock, SDL window, terminal text screen.
#include "platform/native/native_host.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/keyboard_controller.h"
#include "platform/native/native_clock.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "platform/vga.h"

namespace {
constexpr uint64_t kMillisecond = 1'000'000;
constexpr uint64_t kTickPeriod = 10 * kMillisecond;
// IdleForTick gives up after this, so that a missing tick source never hangs.
constexpr uint64_t kTickWaitLimit = 5 * kMillisecond;
// Near an expected tick, look for it this often.
constexpr uint64_t kTickNap = 50'000;

NativeHost* hostForExit = nullptr;

// A library that ends the process with exit() (Xlib does when the window is
// destroyed under it or the X server goes away) bypasses Shutdown: the
// terminal and drive C are put right here instead.
void RestoreAtExit() {
  if (hostForExit != nullptr) hostForExit->RestoreAfterForeignExit();
}

}  // namespace

NativeHost::NativeHost() : start_(SteadyNanoseconds()) {}

// Opens the window and arms the safety net for foreign exits.
bool NativeHost::Open(std::string* failure) {
  if (!window_.Open(failure)) return false;
  if (hostForExit == nullptr) {
    hostForExit = this;
    std::atexit(RestoreAtExit);
  }
  return true;
}

// Terminal back, drive C removed; nothing that talks to the X server.
void NativeHost::RestoreAfterForeignExit() {
  terminal_.Leave(TextMemory());
  DosDriveRemove();
}

// Host time: steady nanoseconds since the host was made.
uint64_t NativeHost::Now() { return SteadyNanoseconds() - start_; }

// Pending termination signals end the run from here; events keep the window
// alive and let Escape through (from the terminal too, while it shows nothing).
void NativeHost::ServiceIdlePoint(bool now) {
  ServicePendingSignal();
  uint64_t time = SteadyNanoseconds();
  if (!now && time - lastPump_ < kMillisecond) return;
  lastPump_ = time;
  window_.PumpEvents();
  if (graphicsSeen_ && !showEnded_ && terminal_.IsEntered() &&
      terminal_.ReadKey(0) == kTextKeyEscape) {
    KeyboardPressEscape();
    KeyboardReleaseEscape();
  }
}

// Sleeps most of the way, yields the last millisecond.
void NativeHost::IdleUntil(uint64_t deadline) {
  const uint64_t steadyDeadline = start_ + deadline;
  for (;;) {
    ServiceIdlePoint(false);
    if (WaitStepTowards(steadyDeadline, kMillisecond)) return;
  }
}

// Sleeps until shortly before the tick is due (one period after the last one
// seen), then looks for it in short naps, so a frame starts within about
// 0.1 ms of its tick.
void NativeHost::IdleForTick() {
  const unsigned long seen = TimerInterruptCount();
  const uint64_t giveUp = SteadyNanoseconds() + kTickWaitLimit;
  const uint64_t expected = lastTickSeen_ + kTickPeriod;
  PreparePicture();
  while (TimerInterruptCount() == seen) {
    ServiceIdlePoint(false);
    uint64_t now = SteadyNanoseconds();
    if (now >= giveUp) return;
    if (now + kMillisecond < expected) {
      SleepNanoseconds(std::min(expected - kMillisecond - now, kMillisecond));
    } else {
      SleepNanoseconds(kTickNap);
    }
  }
  lastTickSeen_ = SteadyNanoseconds();
}

// Converts the picture into the window's texture once it has changed, so
// that the frame boundary is left with only the present itself.
void NativeHost::PreparePicture() {
  if (Vga.mode != 0x13 || showEnded_ || VgaGeneration == preparedGeneration_) return;
  preparedGeneration_ = VgaGeneration;
  window_.Prepare(Vga);
}

// Presents right after the frame clock's wait, only when the picture changed.
void NativeHost::FrameBoundary() {
  if (Vga.mode == 0x13 && !showEnded_) {
    const uint64_t boundary = Now();
    PreparePicture();
    if (preparedGeneration_ != presentedGeneration_) {
      presentedGeneration_ = preparedGeneration_;
      window_.Present();
      pacing_.Record(boundary, Now());
    }
  }
  ServiceIdlePoint(true);
}

// Mode 0x13 brings up the window and blanks the terminal; the return to text
// mode after it is the end of the show: terminal restored, window hidden.
void NativeHost::TextScreenChanged() {
  if (showEnded_) return;
  if (Vga.mode == 0x13) {
    graphicsSeen_ = true;
    window_.Show();
    if (terminal_.IsEntered()) terminal_.Blank();
    return;
  }
  if (graphicsSeen_) {
    showEnded_ = true;
    window_.Hide();
    terminal_.Leave(TextMemory());
    return;
  }
  terminal_.Draw(TextMemory());
}

// Polls the terminal in 10 ms steps while serving signals and events.
TextKey NativeHost::ReadTextKey(bool wait) {
  if (!terminal_.IsInteractive()) return kTextKeyNone;
  for (;;) {
    ServiceIdlePoint(true);
    TextKey key = terminal_.ReadKey(wait ? 10 : 0);
    if (key != kTextKeyNone || !wait) return key;
  }
}

// A text page that still shows something (an error line) is printed again
// on the normal screen when the terminal is restored.
void NativeHost::RestoreHostState() {
  terminal_.Leave(TextMemory());
  DosDriveRemove();  // already done by Shutdown; a sound error may skip it
  window_.Close();
}

// Host state put right, then the exit with the status.
void NativeHost::ExitProcess(int status) {
  RestoreHostState();
  std::exit(status);
}

// Host state put right, then death by the signal.
void NativeHost::ExitBySignal(int signalNumber) {
  RestoreHostState();
  Host::ExitBySignal(signalNumber);
}
