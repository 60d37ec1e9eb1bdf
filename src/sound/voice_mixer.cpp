// Resampling and accumulation of one voice.
#include "sound/voice_mixer.h"

#include <algorithm>

#include "sound/interpolation_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;

// Interpolated value at a 32.32 position of a guarded buffer.
struct NearestFetch {
  int32_t operator()(const int16_t* buffer, uint64_t position) const {
    return buffer[static_cast<int64_t>(position >> 32)];
  }
};

struct LinearFetch {
  int32_t operator()(const int16_t* buffer, uint64_t position) const {
    const int16_t* at = buffer + static_cast<int64_t>(position >> 32);
    int32_t fraction = static_cast<int32_t>((position & 0xFFFFFFFFu) >> 17);  // 15 bits
    return at[0] + (((at[1] - at[0]) * fraction) >> 15);
  }
};

struct SincFetch {
  const int16_t* bank;
  int32_t operator()(const int16_t* buffer, uint64_t position) const {
    const int16_t* at = buffer + static_cast<int64_t>(position >> 32) - (kSincTaps / 2 - 1);
    const int16_t* taps = bank + ((position & 0xFFFFFFFFu) >> (32 - kSincPhaseBits)) * kSincTaps;
#if defined(__SSE2__)
    __m128i products = _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(taps)));
    products = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(1, 0, 3, 2)));
    products = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(products) >> kSincCoefficientShift;
#else
    int32_t sum = 0;
    for (int k = 0; k < kSincTaps; ++k) sum += at[k] * taps[k];
    return sum >> kSincCoefficientShift;
#endif
  }
};

// Mixes `frames` frames that all lie before the buffer's end; returns the
// position after them. Gains ramp while they differ from the targets.
template <typename Fetch>
uint64_t MixSpan(MixVoice& voice, const int16_t* buffer, uint64_t position, int32_t* out, int frames,
                 Fetch fetch) {
  uint64_t step = voice.step;
  int k = 0;
  for (; k < frames && voice.rampFrames > 0; ++k) {
    if (--voice.rampFrames == 0) {
      voice.gainLeft = voice.targetLeft << 16;
      voice.gainRight = voice.targetRight << 16;
    } else {
      voice.gainLeft += voice.rampLeft;
      voice.gainRight += voice.rampRight;
    }
    int32_t value = fetch(buffer, position);
    out[2 * k] += value * (voice.gainLeft >> 16);
    out[2 * k + 1] += value * (voice.gainRight >> 16);
    position += step;
  }
  int32_t left = voice.gainLeft >> 16;
  int32_t right = voice.gainRight >> 16;
  if (left == 0 && right == 0) return position + step * static_cast<uint64_t>(frames - k);
  for (; k < frames; ++k) {
    int32_t value = fetch(buffer, position);
    out[2 * k] += value * left;
    out[2 * k + 1] += value * right;
    position += step;
  }
  return position;
}

template <typename Fetch>
// Mixes the voice span by span up to each end of its buffer, looping or ending there.
void MixWith(MixVoice& voice, int32_t* accumulator, int frames, Fetch fetch) {
  const ModSample& sample = *voice.sample;
  while (frames > 0) {
    const int16_t* buffer = voice.inLoop ? sample.loopData : sample.data;
    uint64_t end = static_cast<uint64_t>(voice.inLoop ? sample.loopFrames : sample.frames) << 32;
    if (voice.position >= end) {
      if (sample.loopFrames == 0) {
        voice.sample = nullptr;
        return;
      }
      // Into the loop (or round it again), keeping the fraction.
      uint64_t loopStart = voice.inLoop ? 0 : static_cast<uint64_t>(sample.loopStart) << 32;
      uint64_t loopLength = static_cast<uint64_t>(sample.loopFrames) << 32;
      voice.position = (voice.position - loopStart) % loopLength;
      voice.inLoop = true;
      continue;
    }
    // Frames that stay before the end: ceil((end - position) / step).
    uint64_t left = end - voice.position;
    uint64_t reach = voice.step == 0 ? static_cast<uint64_t>(frames) : (left + voice.step - 1) / voice.step;
    int span = static_cast<int>(std::min<uint64_t>(reach, static_cast<uint64_t>(frames)));
    voice.position = MixSpan(voice, buffer, voice.position, accumulator, span, fetch);
    accumulator += 2 * span;
    frames -= span;
  }
}

}  // namespace

// Source frames per output frame for an Amiga period.
uint64_t StepForPeriod(uint32_t period, int mixRate) {
  if (period == 0 || mixRate <= 0) return 0;
  return (kAmigaClock << 32) / (static_cast<uint64_t>(period) * static_cast<uint64_t>(mixRate));
}

// A new note: first pass, from `startFrame`, gains from silence.
void StartVoiceSample(MixVoice& voice, const ModSample* sample, int32_t startFrame) {
  voice.sample = sample;
  voice.inLoop = false;
  voice.position = static_cast<uint64_t>(std::max(startFrame, 0)) << 32;
  voice.gainLeft = 0;
  voice.gainRight = 0;
  SetVoiceGains(voice, voice.targetLeft, voice.targetRight);
}

// New targets, reached by a linear ramp of kGainRampFrames frames.
void SetVoiceGains(MixVoice& voice, int32_t left, int32_t right) {
  voice.targetLeft = std::clamp<int32_t>(left, 0, kMaxVoiceGain);
  voice.targetRight = std::clamp<int32_t>(right, 0, kMaxVoiceGain);
  int32_t toLeft = (voice.targetLeft << 16) - voice.gainLeft;
  int32_t toRight = (voice.targetRight << 16) - voice.gainRight;
  voice.rampFrames = (toLeft == 0 && toRight == 0) ? 0 : kGainRampFrames;
  voice.rampLeft = toLeft / kGainRampFrames;
  voice.rampRight = toRight / kGainRampFrames;
}

// Picks the interpolation for the mixing loops.
void MixVoiceInto(MixVoice& voice, int32_t* accumulator, int frames, SoundInterpolation interpolation) {
  if (voice.sample == nullptr || voice.sample->frames == 0 || frames <= 0) return;
  switch (interpolation) {
    case SoundInterpolation::kNone:
      MixWith(voice, accumulator, frames, NearestFetch{});
      break;
    case SoundInterpolation::kLinear:
      MixWith(voice, accumulator, frames, LinearFetch{});
      break;
    case SoundInterpolation::kBandLimited:
      MixWith(voice, accumulator, frames, SincFetch{SincBank(SincBankForStep(voice.step))});
      break;
  }
}
