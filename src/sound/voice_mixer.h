// One mixer voice: plays a sample at a fixed-point step and adds it, with
// its left and right gains, into a 32-bit stereo accumulator. Gains move to
// new values over a short ramp so that volume changes do not click.
//
//   MixVoice voice;
//   StartVoiceSample(voice, &module.samples[3], 0);
//   voice.step = StepForPeriod(428, 48000);
//   SetVoiceGains(voice, left, right);
//   MixVoiceInto(voice, accumulator, frames, SoundInterpolation::kBandLimited);
#pragma once

#include <cstdint>

#include "sound/mod_module.h"
#include "sound/sound_options.h"

// The Amiga's PAL clock for the sample rate of a period: 3546895 / period Hz.
inline constexpr uint64_t kAmigaClock = 3546895;
// Gains run 0..kMaxVoiceGain (volume 64 fully to one side).
inline constexpr int32_t kMaxVoiceGain = 4096;
// Frames over which a gain change is spread (1.3 ms at 48 kHz).
inline constexpr int kGainRampFrames = 64;

struct MixVoice {
  const ModSample* sample = nullptr;  // nullptr: silent
  bool inLoop = false;                // reading sample->loopData (after the first pass)
  uint64_t position = 0;              // 32.32 fixed point, frames into the buffer being read
  uint64_t step = 0;                  // 32.32 fixed point frames per output frame
  int32_t gainLeft = 0;               // Q16 of 0..kMaxVoiceGain, as mixed now
  int32_t gainRight = 0;
  int32_t targetLeft = 0;             // 0..kMaxVoiceGain
  int32_t targetRight = 0;
  int32_t rampLeft = 0;               // Q16 change per frame while ramping
  int32_t rampRight = 0;
  int32_t rampFrames = 0;             // frames of the ramp still to go
};

// 32.32 step for an Amiga period at the mixing rate (period 0: step 0).
uint64_t StepForPeriod(uint32_t period, int mixRate);
// Starts `sample` from `startFrame` (inside its first pass), gains from 0.
void StartVoiceSample(MixVoice& voice, const ModSample* sample, int32_t startFrame);
// The gains the voice moves to (0..kMaxVoiceGain each).
void SetVoiceGains(MixVoice& voice, int32_t left, int32_t right);
// Adds `frames` frames of the voice into `accumulator` (interleaved left,
// right) and moves the voice on; a sample without a loop ends the voice.
void MixVoiceInto(MixVoice& voice, int32_t* accumulator, int frames, SoundInterpolation interpolation);
