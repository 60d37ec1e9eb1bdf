// The ProTracker replay routine: reads the module's rows tick by tick, runs
// the effects and tells the mixer, per channel, which sample to start and at
// what period, volume and panning to play. It knows nothing of time; the
// song renderer calls ProcessModTick once per player tick (2.5 / tempo s).
//
//   ModPlayerState player;
//   StartModPlayer(player, &module);        // order 0, row 0, speed 6, tempo 125
//   ProcessModTick(player);                 // then player.voices[c], player.playingRow, ...
#pragma once

#include <cstdint>

#include "sound/mod_module.h"

// What one channel asks of its mixer voice after a tick.
struct ModVoiceCommand {
  bool trigger = false;   // start `sample` from `startFrame` now
  bool stop = false;      // silence the voice now
  uint8_t sample = 0;     // 1-31
  int32_t startFrame = 0;
  uint16_t period = 0;    // Amiga period to play at (0: keep silent)
  uint8_t volume = 0;     // 0-64
  bool panSet = false;    // `pan` comes from the module (8xx), not the default
  uint16_t pan = 128;     // 0 (left) - 256 (right), meaningful when panSet
};

// The tracker's memory for one channel.
struct ModChannelState {
  ModNote note;                // the cell of the current row
  uint8_t sample = 0;          // current sample number
  uint8_t finetune = 0;
  int32_t volume = 0;          // 0-64
  int32_t period = 0;          // the note's period as the slides move it
  int32_t wantedPeriod = 0;    // tone portamento target; 0 = none
  uint8_t tonePortaSpeed = 0;
  uint8_t vibratoCommand = 0;  // speed in the high nibble, depth in the low
  uint8_t vibratoPosition = 0;
  uint8_t tremoloCommand = 0;
  uint8_t tremoloPosition = 0;
  uint8_t waveControl = 0;     // vibrato waveform low nibble, tremolo high nibble
  uint8_t glissando = 0;
  uint8_t sampleOffset = 0;    // last 9xx parameter
  uint8_t loopRow = 0;         // E60
  uint8_t loopCount = 0;
  bool delayedNote = false;    // EDx waits to start the row's note
  int32_t outputPeriod = 0;    // what the voice plays this tick
  int32_t outputVolume = 0;
};

struct ModPlayerState {
  const ModModule* module = nullptr;
  int speed = 6;        // ticks per row
  int tempo = 125;      // beats per minute; a tick lasts 2.5 / tempo s
  int tick = 0;         // tick within the row about to be processed
  int order = 0;        // order position and row about to be processed
  int row = 0;
  int playingOrder = 0; // order position and row of the tick processed last
  int playingRow = 0;
  int delayRepeats = 0; // EEx: passes of the row still to come
  bool repeatingRow = false;
  int breakRow = 0;
  bool loopJump = false;      // E6x jumps back inside the pattern
  bool positionJump = false;  // Bxx or Dxx: on to another order position
  int jumpOrder = -1;         // Bxx target, -1 for the next position
  ModChannelState channels[kModMaxChannels];
  ModVoiceCommand voices[kModMaxChannels];
};

// Resets the player to the song's start.
void StartModPlayer(ModPlayerState& player, const ModModule* module);
// Processes one player tick and fills player.voices.
void ProcessModTick(ModPlayerState& player);
