// The music position as the scenes see it, without the sound system: a
// status record of the tests' own that the timer moves along the module's
// timeline, or that stays where a test puts it. Also lets a test force the
// tick counts every frame takes.
//
//   InstallScriptedSong();   // before StartFrameClock: chained behind TimerTick
//   SongPlayFrom(11, 56);    // the module's timeline from there on
//   SongFreezeAt(6, 62);     // or a fixed position and row
//   ForceFrameTicks(9, 12);  // every frame: FrameStep 9, FrameStep4 12
#pragma once

#include <cstdint>

#include "sound/sound_system.h"

// The record MusicStatus points at while the song is installed.
extern PlayerStatus ScriptedStatus;

// Points MusicStatus at ScriptedStatus (ShowPlayer null, so the status query
// leaves it alone) and installs the song's timer handler on interrupt 8.
void InstallScriptedSong();

// From now on the position moves with the ticks: 8 ticks per row, 32 rows at
// positions 0, 1, 27, 28 and 29 and 64 elsewhere, as the module plays.
void SongPlayFrom(uint8_t position, uint8_t row);
// The position stays at (position, row) until the next call.
void SongFreezeAt(uint8_t position, uint8_t row);
// SongFreezeAt at the next retrace wait: after the frame's own status
// queries (NextFrame and the render passes' polls), before the next frame's.
void SongFreezeAtNextRetraceWait(uint8_t position, uint8_t row);
// Called by the test host whenever the program waits for a retrace edge.
void ApplySongChangeForRetraceWait();

// When accum3 is not 0, every tick leaves TickAccum3 = accum3 and
// TickAccum4 = accum4 behind, so each frame takes exactly these values.
void ForceFrameTicks(uint16_t accum3, uint16_t accum4);

// Rows of an order position of the module.
int RowsAtPosition(int position);
