// The host of the `oxlin` program on a desktop: real time on the steady
// clock, the window for the graphics mode, the terminal for the text mode,
// and a clean terminal on every way out (normal end, signal, sound error).
// Timer ticks come from the sound system's output, not from this host.
//
//   static NativeHost host;
//   std::string why;
//   if (!host.Open(WindowOptions{}, &why)) return ReportNoDisplay(why);
//   SetHost(&host);
//   InstallTerminationSignalHandlers();
//   RunProgram();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/show_seek.h"
#include "platform/virtual_clock_host.h"
#include "platform/native/frame_pacing.h"
#include "platform/native/sdl_window.h"
#include "platform/native/terminal_screen.h"

class NativeHost : public Host {
 public:
  NativeHost();

  // Opens the (hidden) window; false, with the reason, without a display.
  bool Open(const WindowOptions& options, std::string* failure);
  // Starts the show part-way; called before the program sequence runs. Up
  // to `target` the show runs on a virtual clock as fast as it can: the
  // window stays black, the music is mixed as it would be but not played,
  // and the ticks come from this host. At the target the clock turns into
  // real time and the ticks go to the sound output's tick source, so from
  // there on the show goes on exactly as a whole run would.
  void StartAt(const SeekTarget& target);
  bool Seeking() const { return seeking_; }

  uint64_t Now() override;
  void IdleUntil(uint64_t deadline) override;
  void IdleForTick() override;
  bool DrivesTimerTicks() const override { return false; }
  void FrameBoundary() override;
  void SceneBegins(int scene) override;
  void TextScreenChanged() override;
  bool HasInteractiveTerminal() const override { return terminal_.IsInteractive(); }
  TextKey ReadTextKey(bool wait) override;
  void ReportNotice(const char* line) override;
  [[noreturn]] void ExitProcess(int status) override;
  [[noreturn]] void ExitBySignal(int signalNumber) override;

  // Intervals between the frames presented so far.
  const FramePacing& Pacing() const { return pacing_; }
  const SdlWindow& Window() const { return window_; }
  // For an exit() that did not come through ExitProcess: terminal restored,
  // drive C removed.
  void RestoreAfterForeignExit();

 private:
  // Signals always; window and terminal events at most every millisecond
  // unless `now` asks for them at once.
  void ServiceIdlePoint(bool now);
  // Terminal as it was, drive C removed, the window left to the process exit.
  void RestoreHostState();
  // Terminal restored, then the notices kept while it showed the text screen.
  void LeaveTerminal();
  void PreparePicture();
  // The window's player keys: screenshot, pause, mute, volume.
  void OnPlayerKey(PlayerKey key);
  // Pause holds the host's clock too, so retrace waits stop with the ticks.
  void SetPaused(bool paused);
  void SaveScreenshotNow();
  // Host time as the show sees it: the steady clock less the time paused.
  uint64_t ShowTime(uint64_t steady) const;
  // While seeking: the virtual wait up to `deadline`, or up to the target and
  // the handover when the target comes first. True when the wait is done.
  bool SeekingWait(uint64_t deadline, bool forTick);
  // Real time from the virtual clock's instant on; the ticks to the output.
  void HandOver();

  uint64_t start_;
  uint64_t lastPump_ = 0;
  uint32_t preparedGeneration_ = 0;
  uint32_t presentedGeneration_ = 0;
  bool graphicsSeen_ = false;
  bool showEnded_ = false;
  bool paused_ = false;
  uint64_t pausedAt_ = 0;     // steady time of the pause in effect
  uint64_t pausedTotal_ = 0;  // nanoseconds paused before it
  std::vector<std::string> pendingNotices_;  // for the normal screen
  bool seeking_ = false;
  SeekTarget target_;
  VirtualClockHost seekClock_;
  SdlWindow window_;
  TerminalScreen terminal_;
  FramePacing pacing_;
};
