// The frame clock and the music position.
#include "shell/frame_clock.h"

#include "platform/host.h"
#include "platform/io_ports.h"
#include "platform/timer_interrupt.h"
#include "shell/program_sequence.h"
#include "shell/sound_objects.h"

std::atomic<uint16_t> TickAccum3{0};
std::atomic<uint16_t> TickAccum4{0};
uint16_t FrameStep = 0;
uint16_t FrameStepHalf = 0;
uint16_t FrameStepDouble = 0;
uint16_t FrameStep4 = 0;
uint8_t SongPosition = 0;
uint8_t PatternRow = 0;

namespace {
// Read on the tick source's thread inside TimerTick.
std::atomic<InterruptHandler> previousTimerHandler{nullptr};
}  // namespace

// Chains TimerTick in front of the handler that is installed now.
void StartFrameClock() {
  previousTimerHandler.store(GetTimerInterruptVector());
  SetTimerInterruptVector(TimerTick);
  OutPort(0x43, 0x34);  // channel 0, low then high byte, rate generator
  OutPort(0x40, 0x18);  // divisor 6168: only the first tick comes at this rate,
  OutPort(0x40, 0x18);  // the sound system's service sets its own from then on
  TickAccum3.store(0);
}

// Gives interrupt 8 back to the saved handler and the timer its standard rate.
void StopFrameClock() {
  SetTimerInterruptVector(previousTimerHandler.load());
  OutPort(0x43, 0x34);
  OutPort(0x40, 0x00);
  OutPort(0x40, 0x00);
}

// Every tick: count it twice over, then let the sound system's service run.
void TimerTick() {
  TickAccum3.fetch_add(3);
  TickAccum4.fetch_add(4);
  InterruptHandler previous = previousTimerHandler.load();
  if (previous != nullptr) previous();
}

// Copies the low bytes of the player's order position and row.
static void QueryMusicStatus(bool updatePosition) {
  CurrentHost().BeforeMusicStatus();
  PlayerGetStatus(ShowPlayer, &MusicStatus);
  if (MusicStatus == nullptr) return;
  if (updatePosition) SongPosition = static_cast<uint8_t>(MusicStatus->position.load() & 0xFF);
  PatternRow = static_cast<uint8_t>(MusicStatus->row.load() & 0xFF);
}

// Start of every frame: music first, then Escape, then the wait for two
// ticks, then the steps from the ticks taken.
void NextFrame() {
  QueryMusicStatus(true);
  if (InPort(0x60) == 1) Shutdown();
  while (TickAccum3.load() < 4) CurrentHost().IdleForTick();
  uint16_t t3 = TickAccum3.exchange(0);
  uint16_t t4 = TickAccum4.exchange(0);
  CurrentHost().FrameBoundary();
  FrameStep = t3;
  FrameStepHalf = static_cast<uint16_t>(t3 >> 1);
  FrameStepDouble = static_cast<uint16_t>(t3 << 1);
  FrameStep4 = t4;
}

// The row alone, in the middle of a frame.
void PollMusicRow() { QueryMusicStatus(false); }

// The music's master volume; the result is not examined.
void SetMusicVolume(uint16_t volume) { SoundDeviceSetMasterVolume(ShowDevice, volume); }
