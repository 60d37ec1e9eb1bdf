// The host of the browser page: the program on the virtual clock, paced by
// the sound the page has played. The show's waits (IdleForTick, IdleUntil)
// are the only places where it yields to the browser (ASYNCIFY); between
// them it runs to completion, so the emulated machine never depends on how
// late the browser woke.
//
// Time. Virtual time may run ahead of the audio that the page's worklet has
// played by the page's lead, a quarter second (the mixed ticks wait in the
// worklet's queue, enough to ride out a busy browser);
// a wait that would go further yields until more has been played. Without an
// AudioContext the page's wall clock stands in for the played frames. The
// page can also ask for a time to be reached flat out (no pacing), and then
// holds the show there.
//
// Picture. Every 50 fps frame slot is taken from the display at the same
// instants as the capture takes it (FrameSlots) and kept in a ring of the
// newest kSlotRing emulated displays; on each animation frame the page asks
// for the newest slot that has been heard and draws it.
//
//   static WebHost host;  SetHost(&host);
//   SoundOptions sound;  sound.output = SoundOutputKind::kCapture;
//   sound.captureSink = &host.Audio();  SoundPresetOptions(sound);
//   RunProgram();   // ends in host.ExitProcess, which tells the page
#pragma once

#include <cstdint>

#include "platform/frame_slots.h"
#include "platform/vga.h"
#include "platform/virtual_clock_host.h"
#include "sound/sound_options.h"

inline constexpr int kSlotRing = 48;
inline constexpr int kWebFrameWidth = 320;
inline constexpr int kWebFrameHeight = 480;

class WebHost : public VirtualClockHost, private AudioSink {
 public:
  WebHost();
  AudioSink& Audio() { return *this; }

  void IdleUntil(uint64_t deadline) override;
  void IdleForTick() override;
  void FrameBoundary() override;
  // Tells the page the status and stays suspended: nothing of the program
  // runs after its end, and no exit unwinds through the browser's stack.
  [[noreturn]] void ExitProcess(int status) override;
  [[noreturn]] void ExitBySignal(int signalNumber) override;

  // The display of the newest slot taken at or before `slot` as RGBA
  // (kWebFrameWidth x kWebFrameHeight, the 4:3 monitor frame); its slot
  // number in `shown`. Null before the first slot.
  const uint8_t* Picture(uint64_t slot, uint64_t* shown);
  // The longest stretch between two yields so far (wall-clock ms), once the
  // show's frames run, or before (the start-up's tables and meshes).
  double LongestRunMs(bool startUp) const { return startUp ? longestStartUpMs_ : longestRunMs_; }

 protected:
  void OnTimePassing(uint64_t from, uint64_t to) override;

 private:
  void WriteAudio(const int16_t* samples, int frames, int channels) override;
  // Yields to the browser until virtual time `time` may be reached.
  void WaitUntilAllowed(uint64_t time);
  void TakeSlot(uint64_t slot);
  // Yields for `ms` (0: as soon as the browser lets us), keeping the stretch statistics.
  void Yield(int ms);

  FrameSlots slots_{50};
  double sliceStartMs_ = 0.0;
  double longestRunMs_ = 0.0;
  double longestStartUpMs_ = 0.0;
  bool framesRun_ = false;
  uint64_t takenSlot_[kSlotRing] = {};
  VgaState* ring_;           // kSlotRing displays
  uint8_t* rgba_;            // the picture handed to the page
  uint8_t* rgb_;             // VgaRenderFrame's output
  uint64_t renderedSlot_ = UINT64_MAX;
};
