// The host machine under the emulated PC: its clock, its display, its keyboard
// and the end of the process. The show's core calls these few functions; a
// driver (native window, capture, virtual clock for tests) implements them.
//
//   NativeHost host;          // or CaptureHost, VirtualClockHost
//   SetHost(&host);
//   ... run the program sequence ...
#pragma once

#include <cstdint>

// Keys that the text-mode configuration screen understands.
enum TextKey : int {
  kTextKeyNone = 0,
  kTextKeyUp,
  kTextKeyDown,
  kTextKeyLeft,
  kTextKeyRight,
  kTextKeyEnter,
  kTextKeyEscape,
};

class Host {
 public:
  virtual ~Host() = default;

  // Nanoseconds since the host started: the steady clock natively, the
  // virtual clock in a capture or a test.
  virtual uint64_t Now() = 0;
  // Lets time pass until `deadline` (host nanoseconds) while ticks, input
  // and the display are served.
  virtual void IdleUntil(uint64_t deadline) = 0;
  // Lets time pass until at least one more timer tick has been served, or
  // a few milliseconds when no tick source runs.
  virtual void IdleForTick() = 0;
  // True when this host fires the timer interrupt itself (virtual clock);
  // false when the sound system's output must run the tick source.
  virtual bool DrivesTimerTicks() const = 0;

  // The frame clock ended a wait: the display may show the VGA state now.
  virtual void FrameBoundary() {}
  // The frame clock is about to read the music status (at the start of a
  // frame, and in the middle of the flash passes). Drawing takes no time on a
  // virtual clock; a disturbed one lets some pass here, as a slow machine would.
  virtual void BeforeMusicStatus() {}
  // Scene `scene` (an index into kShowSceneNames) is about to run.
  virtual void SceneBegins(int scene) { (void)scene; }
  // The 80x25 text page or the video mode changed.
  virtual void TextScreenChanged() {}
  // True when a person can use the text-mode configuration screen.
  virtual bool HasInteractiveTerminal() const { return false; }
  // Next key for the configuration screen; waits for one when `wait` is set.
  // kTextKeyNone when there is none, or no terminal.
  virtual TextKey ReadTextKey(bool wait) {
    (void)wait;
    return kTextKeyNone;
  }
  // A line for the user that must not be lost (playing without sound, and
  // why): on standard error, or, while the terminal shows the text screen
  // that would cover it, once the terminal is back.
  virtual void ReportNotice(const char* line);
  // Ends the process. Test hosts may throw instead of exiting.
  [[noreturn]] virtual void ExitProcess(int status);
  // Ends the process as the signal would have: default action, re-raised.
  [[noreturn]] virtual void ExitBySignal(int signalNumber);
};

// The host in use; a default virtual-clock host until SetHost is called.
Host& CurrentHost();
void SetHost(Host* host);

// Ends the process through the current host.
[[noreturn]] void ExitProcess(int status);
[[noreturn]] void ExitBySignal(int signalNumber);

// Called on the main flow when SIGINT, SIGTERM or SIGHUP arrived; set by the
// program sequence, so that a signal ends the run through its clean-up.
using TerminationHandler = void (*)(int signalNumber);
void SetTerminationHandler(TerminationHandler handler);
// Hosts call this from their idle points; runs the handler if a signal is pending.
void ServicePendingSignal();
// The pending termination signal, now cleared (0: none), for a clean-up
// that must stop early but has already left the program sequence.
int TakePendingSignal();
// Async-signal-safe: records the signal for ServicePendingSignal.
void NoteTerminationSignal(int signalNumber);
// Routes SIGINT, SIGTERM and SIGHUP to NoteTerminationSignal, except those
// that were inherited as ignored. Real programs call it first, before any
// other work, so that no early signal is lost; the program sequence acts on
// a signal noted before it started as soon as it runs.
void InstallTerminationSignalHandlers();
// While `atOnce` holds, a termination signal ends the process at once with
// its default action instead of being noted: for the time before the run has
// anything to clean up (the window being opened can take long).
void SetSignalsEndAtOnce(bool atOnce);
