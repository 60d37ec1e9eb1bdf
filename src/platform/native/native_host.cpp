// The desktop host: steady clock, SDL window, terminal text screen.
#include "platform/native/native_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/keyboard_controller.h"
#include "platform/native/display_loss.h"
#include "platform/native/screenshot_file.h"
#include "platform/steady_clock.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "platform/vga.h"
#include "sound/output_controls.h"

namespace {
constexpr uint64_t kMillisecond = 1'000'000;
// A wait wakes at least this often to keep the window's events, Escape and
// signals flowing.
constexpr uint64_t kPumpInterval = 2 * kMillisecond;
// IdleForTick gives up after this, so that a missing tick source never hangs.
constexpr uint64_t kTickWaitLimit = 5 * kMillisecond;

NativeHost* hostForExit = nullptr;

// A library that ends the process with exit() bypasses Shutdown: the
// terminal and drive C are put right here instead. A lost X connection
// comes here too, but ends with _exit (display_loss.h).
void RestoreAtExit() {
  if (hostForExit != nullptr) hostForExit->RestoreAfterForeignExit();
}

}  // namespace

NativeHost::NativeHost() : start_(SteadyNanoseconds()) {}

// Opens the window and arms the safety net for foreign exits.
bool NativeHost::Open(const WindowOptions& options, std::string* failure) {
  if (!window_.Open(options, failure)) return false;
  window_.SetPlayerKeyHandler([this](PlayerKey key) { OnPlayerKey(key); });
  if (hostForExit == nullptr) {
    hostForExit = this;
    std::atexit(RestoreAtExit);
    EndProcessOnDisplayLoss(RestoreAtExit);
  }
  return true;
}

// Terminal back, drive C removed; nothing that talks to the X server.
void NativeHost::RestoreAfterForeignExit() {
  LeaveTerminal();
  DosDriveRemove();
}

// The normal screen back, then the notices that came while it was covered.
void NativeHost::LeaveTerminal() {
  terminal_.Leave(TextMemory());
  if (terminal_.IsEntered()) return;
  for (const std::string& line : pendingNotices_) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  pendingNotices_.clear();
}

// Host time: steady nanoseconds since the host was made, without the
// pauses; it stands still while paused.
uint64_t NativeHost::ShowTime(uint64_t steady) const {
  return (paused_ ? pausedAt_ : steady) - start_ - pausedTotal_;
}


// Pause and resume: the tick source holds, and so does this clock.
void NativeHost::SetPaused(bool paused) {
  if (paused == paused_) return;
  uint64_t now = SteadyNanoseconds();
  if (paused) {
    pausedAt_ = now;
  } else {
    pausedTotal_ += now - pausedAt_;
  }
  paused_ = paused;
  SetOutputPaused(paused);
  window_.SetTitle(paused ? "oxlin (paused)" : "oxlin");
}

// The player's keys, on the main flow between the show's steps.
void NativeHost::OnPlayerKey(PlayerKey key) {
  switch (key) {
    case PlayerKey::kPause: SetPaused(!paused_); break;
    case PlayerKey::kEnd: SetPaused(false); break;  // Escape must reach a running frame
    case PlayerKey::kMute: SetOutputMuted(!OutputMuted()); break;
    case PlayerKey::kLouder: SetOutputGainPercent(OutputGainPercent() + kOutputGainStep); break;
    case PlayerKey::kQuieter: SetOutputGainPercent(OutputGainPercent() - kOutputGainStep); break;
    case PlayerKey::kScreenshot: SaveScreenshotNow(); break;
  }
}

// The picture last presented, as a PNG; where it went, or why not.
void NativeHost::SaveScreenshotNow() {
  const uint32_t* lines = nullptr;
  uint8_t misc = 0;
  if (!window_.PresentedPicture(&lines, &misc)) return;
  std::string path;
  std::string error;
  std::string line = SaveScreenshot(lines, misc, ScreenshotDirectory(), &path, &error)
                         ? "oxlin: screenshot saved to " + path
                         : "oxlin: no screenshot: " + error;
  ReportNotice(line.c_str());
}

// Standard error now, unless the terminal shows the text screen (its
// alternate screen would swallow the line): then after it is left.
void NativeHost::ReportNotice(const char* line) {
  if (terminal_.IsEntered()) {
    pendingNotices_.emplace_back(line);
  } else {
    std::fprintf(stderr, "%s\n", line);
  }
}

// The show's time: the virtual clock's while a start part-way runs there,
// then the steady clock's, going on from the instant of the handover.
uint64_t NativeHost::Now() { return seeking_ ? seekClock_.Now() : ShowTime(SteadyNanoseconds()); }

// Before the sound system starts: its tick source waits for the handover.
void NativeHost::StartAt(const SeekTarget& target) {
  target_ = target;
  seeking_ = target.kind != SeekKind::kNone;
  if (seeking_) HoldTickSource();
}

// Every tick at or before the target instant was raised on the virtual clock;
// the next comes from the output, in real time.
void NativeHost::HandOver() {
  seeking_ = false;
  start_ = SteadyNanoseconds() - pausedTotal_ - seekClock_.Now();
  ReleaseTickSource();
}

// Virtual waits, with the window's events (Escape, closing) served at most
// every millisecond of real time.
bool NativeHost::SeekingWait(uint64_t deadline, bool forTick) {
  ServiceIdlePoint(false);
  if (SeekTargetReached(target_, seekClock_.Now())) {
    HandOver();
    return false;
  }
  const uint64_t nextTick = (seekClock_.TicksFired() + 1) * kTickNanoseconds;
  const uint64_t end = forTick ? nextTick : deadline;
  if (target_.kind == SeekKind::kTime && end > target_.nanoseconds) {
    seekClock_.IdleUntil(target_.nanoseconds);
    HandOver();
    return false;
  }
  if (forTick) {
    seekClock_.IdleForTick();
  } else {
    seekClock_.IdleUntil(deadline);
  }
  return true;
}

// A scene target is reached as the scene begins.
void NativeHost::SceneBegins(int scene) {
  (void)scene;
  if (seeking_ && SeekTargetReached(target_, seekClock_.Now())) HandOver();
}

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

// Sleeps to the deadline (in pieces, for the events). Waking late is no
// harm: the VGA answers for the instant it was waited for. While paused the
// show's time stands still, so the wait goes on until the pause ends.
void NativeHost::IdleUntil(uint64_t deadline) {
  if (seeking_ && SeekingWait(deadline, false)) return;
  for (;;) {
    ServiceIdlePoint(false);
    if (paused_) {
      SleepUntilSteady(SteadyNanoseconds() + kPumpInterval);
      continue;
    }
    const uint64_t steadyDeadline = start_ + pausedTotal_ + deadline;
    uint64_t now = SteadyNanoseconds();
    if (now >= steadyDeadline) return;
    SleepUntilSteady(std::min(steadyDeadline, now + kPumpInterval));
  }
}

// Sleeps until the tick source raises the next tick (it wakes this flow), so
// a frame starts as soon as its tick is in.
void NativeHost::IdleForTick() {
  if (seeking_ && SeekingWait(0, true)) return;
  const unsigned long seen = TimerInterruptCount();
  PreparePicture();
  const uint64_t giveUp = SteadyNanoseconds() + kTickWaitLimit;
  while (TimerInterruptCount() == seen) {
    ServiceIdlePoint(false);
    uint64_t now = SteadyNanoseconds();
    if (now >= giveUp) return;
    uint64_t wake = std::min(giveUp, now + kPumpInterval);
    WaitForTimerInterrupt(seen, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wake)));
  }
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
  if (seeking_) {
    ServiceIdlePoint(false);
    return;
  }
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
    LeaveTerminal();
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
// on the normal screen when the terminal is restored. The window goes with
// the process (see SdlWindow::LeaveToProcessExit).
void NativeHost::RestoreHostState() {
  LeaveTerminal();
  DosDriveRemove();  // already done by Shutdown; a sound error may skip it
  window_.LeaveToProcessExit();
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
