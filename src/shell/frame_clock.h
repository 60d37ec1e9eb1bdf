// The frame clock: a timer handler that counts ticks, and NextFrame, which
// paces every frame and samples the music position.
#pragma once

#include <atomic>
#include <cstdint>

// Written by TimerTick on the tick source's thread, read and cleared by
// NextFrame (each as one atomic exchange) and reset by StartFrameClock and
// the scenes.
extern std::atomic<uint16_t> TickAccum3;
extern std::atomic<uint16_t> TickAccum4;

extern uint16_t FrameStep;
extern uint16_t FrameStepHalf;
extern uint16_t FrameStepDouble;
extern uint16_t FrameStep4;
extern uint8_t SongPosition;
extern uint8_t PatternRow;

// Saves the current timer handler, installs TimerTick, programs the timer,
// clears TickAccum3.
void StartFrameClock();
// Puts the saved handler back and the timer to its standard rate.
void StopFrameClock();
// The timer interrupt handler: adds 3 and 4, then chains to the saved handler.
void TimerTick();
// Samples the music, ends the run on Escape, waits for two ticks, sets the steps.
void NextFrame();
// Refreshes PatternRow from the music player.
void PollMusicRow();
// Sets the music's master volume, 0-64.
void SetMusicVolume(uint16_t volume);
