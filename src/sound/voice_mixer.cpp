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

// Adds `frames` frames at constant gains; returns the position after them.
template <typename Fetch>
uint64_t MixOneByOne(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, Fetch fetch) {
  for (int k = 0; k < frames; ++k) {
    int32_t value = fetch(buffer, position);
    out[2 * k] += value * left;
    out[2 * k + 1] += value * right;
    position += step;
  }
  return position;
}

// The same, through the fastest loop there is for the interpolation.
template <typename Fetch>
uint64_t MixSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, Fetch fetch) {
  return MixOneByOne(buffer, position, step, out, frames, left, right, fetch);
}

#if defined(__SSE2__)
// The lane sums of p0..p3 as four lanes. Integer sums in another order are
// the same sums.
inline __m128i LaneSums(__m128i p0, __m128i p1, __m128i p2, __m128i p3) {
  const __m128i t01 = _mm_add_epi32(_mm_unpacklo_epi32(p0, p1), _mm_unpackhi_epi32(p0, p1));
  const __m128i t23 = _mm_add_epi32(_mm_unpacklo_epi32(p2, p3), _mm_unpackhi_epi32(p2, p3));
  return _mm_add_epi32(_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23));
}

// The eight-tap products of the frame at a position, in four lanes to be summed.
inline __m128i SincProducts(const int16_t* buffer, const int16_t* bank, uint64_t position) {
  const int16_t* at = buffer + static_cast<int64_t>(position >> 32) - (kSincTaps / 2 - 1);
  const int16_t* taps = bank + ((position & 0xFFFFFFFFu) >> (32 - kSincPhaseBits)) * kSincTaps;
  return _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(taps)));
}

// Lanes (v0 * left, v0 * right, v1 * left, v1 * right) from values (v0, v0, v1, v1)
// and gains (left, right, left, right): SSE2 multiplies only unsigned 32 by 32
// bits, whose low 32 bits are those of the signed product.
inline __m128i GainProducts(__m128i values, __m128i gains) {
  const __m128i even = _mm_mul_epu32(values, gains);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(values, 32), _mm_srli_epi64(gains, 32));
  return _mm_or_si128(_mm_and_si128(even, _mm_set_epi32(0, -1, 0, -1)), _mm_slli_epi64(odd, 32));
}

// Band-limited frames four at a time, the rest one by one.
uint64_t MixSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, SincFetch fetch) {
  const __m128i gains = _mm_set_epi32(right, left, right, left);
  int k = 0;
  for (; k + 4 <= frames; k += 4) {
    const __m128i p0 = SincProducts(buffer, fetch.bank, position);
    const __m128i p1 = SincProducts(buffer, fetch.bank, position + step);
    const __m128i p2 = SincProducts(buffer, fetch.bank, position + 2 * step);
    const __m128i p3 = SincProducts(buffer, fetch.bank, position + 3 * step);
    position += 4 * step;
    const __m128i values = _mm_srai_epi32(LaneSums(p0, p1, p2, p3), kSincCoefficientShift);
    __m128i* const to = reinterpret_cast<__m128i*>(out + 2 * k);
    const __m128i low = GainProducts(_mm_unpacklo_epi32(values, values), gains);
    const __m128i high = GainProducts(_mm_unpackhi_epi32(values, values), gains);
    _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(to), low));
    _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_loadu_si128(to + 1), high));
  }
  return MixOneByOne(buffer, position, step, out + 2 * k, frames - k, left, right, fetch);
}
#endif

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
  return MixSteady(buffer, position, step, out + 2 * k, frames - k, left, right, fetch);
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
