// Player ticks, voices and the final mix.
#include "sound/song_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sound/interpolation_kernels.h"
#include "platform/cpu_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// Frame k of the accumulator at the master gain, saturated to 16 bits, the
// master ramp moved on by one frame first.
inline void PutFrame(SongRenderer& renderer, int16_t* out, int k) {
  if (renderer.masterRampFrames > 0) {
    renderer.masterGain = --renderer.masterRampFrames == 0 ? renderer.masterTarget
                                                          : renderer.masterGain + renderer.masterStepPerFrame;
  }
  int64_t gain = static_cast<int64_t>(renderer.masterGain) * renderer.outputScale;  // Q40
  int64_t left = (renderer.accumulator[2 * k] * gain) >> 40;
  int64_t right = (renderer.accumulator[2 * k + 1] * gain) >> 40;
  if (renderer.settings.stereo) {
    out[2 * k] = static_cast<int16_t>(std::clamp<int64_t>(left, -32768, 32767));
    out[2 * k + 1] = static_cast<int16_t>(std::clamp<int64_t>(right, -32768, 32767));
  } else {
    out[k] = static_cast<int16_t>(std::clamp<int64_t>((left + right) >> 1, -32768, 32767));
  }
}

#if defined(__SSE2__)
// (value * gain) >> 40 of four signed accumulator values, for 0 <= gain < 2^31.
// SSE2 multiplies unsigned: where a value is negative its unsigned product
// is gain << 32 too large, so gain comes off the high word. That high word
// (the product >> 32, which fits in 32 bits) shifted by 8 more is the result.
inline __m128i ScaleFour(__m128i values, __m128i gain) {
  const __m128i even = _mm_mul_epu32(values, gain);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(values, 32), gain);
  const __m128i high = _mm_or_si128(_mm_srli_epi64(even, 32), _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
  const __m128i signedHigh = _mm_sub_epi32(high, _mm_and_si128(_mm_srai_epi32(values, 31), gain));
  return _mm_srai_epi32(signedHigh, 8);
}

// Stereo frames at a steady master gain, four at a time; packing saturates
// as the clamp does. Returns the frames written (a multiple of 4).
int PutStereoFours(const int32_t* accumulator, int16_t* out, int frames, int64_t gain) {
  if (gain < 0 || gain > INT32_MAX) return 0;
  const __m128i gains = _mm_set1_epi32(static_cast<int32_t>(gain));
  int k = 0;
  for (; k + 4 <= frames; k += 4) {
    const __m128i* from = reinterpret_cast<const __m128i*>(accumulator + 2 * k);
    const __m128i first = ScaleFour(_mm_loadu_si128(from), gains);
    const __m128i second = ScaleFour(_mm_loadu_si128(from + 1), gains);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_packs_epi32(first, second));
  }
  return k;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define OXLIN_RENDERER_AVX2 1
// (value * gain) >> 40 of eight values with AVX2's signed multiply: the high
// words of the 64-bit products, shifted by 8 more.
__attribute__((target("avx2"))) inline __m256i ScaleEight(__m256i values, __m256i gain) {
  const __m256i even = _mm256_mul_epi32(values, gain);
  const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(values, 32), gain);
  return _mm256_srai_epi32(_mm256_blend_epi32(_mm256_srli_epi64(even, 32), odd, 0xAA), 8);
}

// PutStereoFours eight frames at a time (a multiple of 8 written).
__attribute__((target("avx2"))) int PutStereoEights(const int32_t* accumulator, int16_t* out, int frames,
                                                    int64_t gain) {
  if (gain < 0 || gain > INT32_MAX) return 0;
  const __m256i gains = _mm256_set1_epi32(static_cast<int32_t>(gain));
  int k = 0;
  for (; k + 8 <= frames; k += 8) {
    const __m256i* from = reinterpret_cast<const __m256i*>(accumulator + 2 * k);
    const __m256i first = ScaleEight(_mm256_loadu_si256(from), gains);
    const __m256i second = ScaleEight(_mm256_loadu_si256(from + 1), gains);
    // Packing works within 128-bit halves; the 64-bit quarters go back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, second), _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * k), packed);
  }
  return k;
}
#endif
#endif

// Mixes `frames` (at most kMixBlockFrames) into `out`.
void MixBlock(SongRenderer& renderer, int16_t* out, int frames) {
  int32_t* accumulator = renderer.accumulator;
  std::memset(accumulator, 0, sizeof(int32_t) * 2 * static_cast<size_t>(frames));
  for (int c = 0; c < renderer.module->channels; ++c) {
    MixVoiceInto(renderer.voices[c], accumulator, frames, renderer.settings.interpolation);
  }
  int k = 0;
  for (; k < frames && renderer.masterRampFrames > 0; ++k) PutFrame(renderer, out, k);
#if defined(__SSE2__)
  if (renderer.settings.stereo && ActiveCpuLevel() >= CpuLevel::kSse2) {
    const int64_t gain = static_cast<int64_t>(renderer.masterGain) * renderer.outputScale;
#if OXLIN_RENDERER_AVX2
    if (ActiveCpuLevel() >= CpuLevel::kAvx2) k += PutStereoEights(accumulator + 2 * k, out + 2 * k, frames - k, gain);
#endif
    k += PutStereoFours(accumulator + 2 * k, out + 2 * k, frames - k, gain);
  }
#endif
  for (; k < frames; ++k) PutFrame(renderer, out, k);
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
