// Plays a module into 16-bit PCM: runs the replay routine at the module's
// own tick rate (2.5 / tempo seconds a tick, carried exactly from frame to
// frame, so a song never drifts), mixes every channel with Amiga panning
// and the chosen interpolation, applies the master volume and saturates.
//
//   SongRenderer renderer;
//   StartSongRenderer(renderer, &module, MixSettings{48000, true, SoundInterpolation::kBandLimited, 60});
//   RenderSong(renderer, pcm, 480);          // 480 interleaved stereo frames
//   renderer.player.playingOrder, renderer.player.playingRow
#pragma once

#include <cstdint>

#include "sound/mod_player.h"
#include "sound/sound_options.h"
#include "sound/voice_mixer.h"

struct MixSettings {
  int mixRate = 48000;
  bool stereo = true;
  SoundInterpolation interpolation = SoundInterpolation::kBandLimited;
  int stereoSeparationPercent = 60;  // 0 mono image - 100 channels fully left or right
};

// Frames mixed in one pass into the accumulator.
inline constexpr int kMixBlockFrames = 512;

struct SongRenderer {
  const ModModule* module = nullptr;
  MixSettings settings;
  ModPlayerState player;
  MixVoice voices[kModMaxChannels];
  int32_t framesLeftInTick = 0;   // frames of the current player tick still to mix
  int32_t tickCarry = 0;          // remainder of the tick length, in 1 / (2 * tempo) frames
  int tickTempo = 125;            // tempo that tickCarry is counted in
  int32_t masterGain = 0;         // Q16 of 1.0 (volume 64)
  int32_t masterTarget = 0;
  int32_t masterStepPerFrame = 0; // Q16 per frame while ramping
  int32_t masterRampFrames = 0;
  int32_t outputScale = 0;        // Q24 from the accumulator to 16 bits, for the channel count
  alignas(16) int32_t accumulator[2 * kMixBlockFrames];
};

// Prepares to play `module` from its start at master volume 64.
void StartSongRenderer(SongRenderer& renderer, const ModModule* module, const MixSettings& settings);
// Moves the master volume (0-64) to `volume` over a few milliseconds.
void SetSongMasterVolume(SongRenderer& renderer, int volume);
// Writes `frames` frames of 1 (mono) or 2 (stereo) interleaved samples.
void RenderSong(SongRenderer& renderer, int16_t* out, int frames);
// Frames the master volume takes to move (5 ms).
int MasterRampFrames(int mixRate);
