// Player ticks, voices and the final mix.
#include "sound/song_renderer.h"

#include <algorithm>
#include <cstring>

#include "sound/interpolation_kernels.h"

namespace {

constexpr int32_t kUnityGain = 1 << 16;

// The channel's place when the module sets none: Amiga order left, right,
// right, left, narrowed towards the middle by the stereo separation.
int32_t DefaultPan(int channel, int separationPercent) {
  int lane = channel & 3;
  bool left = lane == 0 || lane == 3;
  int32_t offset = 128 * std::clamp(separationPercent, 0, 100) / 100;
  return left ? 128 - offset : 128 + offset;
}

// Length of the next player tick: mixRate * 2.5 / tempo frames, with the
// remainder carried on so that the ticks add up exactly.
int32_t NextTickFrames(SongRenderer& renderer) {
  int tempo = renderer.player.tempo;
  if (tempo != renderer.tickTempo) {
    renderer.tickCarry = renderer.tickCarry * tempo / renderer.tickTempo;
    renderer.tickTempo = tempo;
  }
  int32_t units = renderer.settings.mixRate * 5 + renderer.tickCarry;
  int32_t frames = units / (2 * tempo);
  renderer.tickCarry = units % (2 * tempo);
  return frames;
}

// Hands the player's commands for this tick to the voices.
void UpdateVoices(SongRenderer& renderer) {
  const ModModule& module = *renderer.module;
  for (int c = 0; c < module.channels; ++c) {
    const ModVoiceCommand& command = renderer.player.voices[c];
    MixVoice& voice = renderer.voices[c];
    if (command.stop) voice.sample = nullptr;
    if (command.trigger) StartVoiceSample(voice, &module.samples[command.sample], command.startFrame);
    voice.step = StepForPeriod(command.period, renderer.settings.mixRate);
    int32_t pan = command.panSet ? command.pan : DefaultPan(c, renderer.settings.stereoSeparationPercent);
    int32_t volume = command.period == 0 ? 0 : command.volume;
    SetVoiceGains(voice, volume * (256 - pan) / 4, volume * pan / 4);
  }
}

// Mixes `frames` (at most kMixBlockFrames) into `out`.
void MixBlock(SongRenderer& renderer, int16_t* out, int frames) {
  int32_t* accumulator = renderer.accumulator;
  std::memset(accumulator, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
  for (int c = 0; c < renderer.module->channels; ++c) {
    MixVoiceInto(renderer.voices[c], accumulator, frames, renderer.settings.interpolation);
  }
  bool stereo = renderer.settings.stereo;
  for (int k = 0; k < frames; ++k) {
    if (renderer.masterRampFrames > 0) {
      renderer.masterGain = --renderer.masterRampFrames == 0 ? renderer.masterTarget
                                                            : renderer.masterGain + renderer.masterStepPerFrame;
    }
    int64_t gain = static_cast<int64_t>(renderer.masterGain) * renderer.outputScale;  // Q40
    int64_t left = (accumulator[2 * k] * gain) >> 40;
    int64_t right = (accumulator[2 * k + 1] * gain) >> 40;
    if (stereo) {
      out[2 * k] = static_cast<int16_t>(std::clamp<int64_t>(left, -32768, 32767));
      out[2 * k + 1] = static_cast<int16_t>(std::clamp<int64_t>(right, -32768, 32767));
    } else {
      out[k] = static_cast<int16_t>(std::clamp<int64_t>((left + right) >> 1, -32768, 32767));
    }
  }
}

}  // namespace

int MasterRampFrames(int mixRate) { return std::max(1, mixRate / 200); }

// Resets player, voices, tick timing and master volume.
void StartSongRenderer(SongRenderer& renderer, const ModModule* module, const MixSettings& settings) {
  BuildSincTables();
  renderer.module = module;
  renderer.settings = settings;
  StartModPlayer(renderer.player, module);
  for (MixVoice& voice : renderer.voices) voice = MixVoice{};
  renderer.framesLeftInTick = 0;
  renderer.tickCarry = 0;
  renderer.tickTempo = renderer.player.tempo;
  renderer.masterGain = kUnityGain;
  renderer.masterTarget = kUnityGain;
  renderer.masterRampFrames = 0;
  // A channel at volume 64 fully to one side reaches 2 / channels of full
  // scale, so that every channel at once still fits.
  int channels = std::max(module->channels, 1);
  renderer.outputScale = static_cast<int32_t>((int64_t{2} << 24) / (int64_t{channels} * kMaxVoiceGain));
}

// Starts a linear ramp to the new master volume.
void SetSongMasterVolume(SongRenderer& renderer, int volume) {
  int32_t target = std::clamp(volume, 0, 64) * (kUnityGain / 64);
  renderer.masterTarget = target;
  int32_t frames = MasterRampFrames(renderer.settings.mixRate);
  renderer.masterRampFrames = target == renderer.masterGain ? 0 : frames;
  renderer.masterStepPerFrame = (target - renderer.masterGain) / frames;
}

// Mixes in blocks that end where player ticks start.
void RenderSong(SongRenderer& renderer, int16_t* out, int frames) {
  int channelsOut = renderer.settings.stereo ? 2 : 1;
  while (frames > 0) {
    if (renderer.framesLeftInTick == 0) {
      // A tempo set on this tick takes effect from the next one, as the
      // Amiga's timer takes a new period when the current one runs out.
      renderer.framesLeftInTick = NextTickFrames(renderer);
      ProcessModTick(renderer.player);
      UpdateVoices(renderer);
      if (renderer.framesLeftInTick == 0) continue;
    }
    int block = std::min({frames, renderer.framesLeftInTick, kMixBlockFrames});
    MixBlock(renderer, out, block);
    out += block * channelsOut;
    frames -= block;
    renderer.framesLeftInTick -= block;
  }
}
