// Resampling and accumulation of one voice. The frames at steady gains,
// nearly all of the work, go four (SSE2) or, band-limited, eight (AVX2) at a
// time; ramps and span ends frame by frame.
#include "sound/voice_mixer.h"

#include <algorithm>
#include <type_traits>

#include "sound/interpolation_kernels.h"
#include "platform/cpu_level.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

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

// The first of the kSincTaps source frames around a position.
inline const int16_t* SincWindow(const int16_t* buffer, uint64_t position) {
  return buffer + static_cast<int64_t>(position >> 32) - (kSincTaps / 2 - 1);
}

// The filter row for the fraction of a position.
inline const int16_t* SincRow(const int16_t* bank, uint64_t position) {
  return bank + ((position & 0xFFFFFFFFu) >> (32 - kSincPhaseBits)) * kSincTaps;
}

// The plain statement of the band-limited value, for builds without SSE2.
struct PortableSincFetch {
  const int16_t* bank;
  int32_t operator()(const int16_t* buffer, uint64_t position) const {
    const int16_t* at = SincWindow(buffer, position);
    const int16_t* taps = SincRow(bank, position);
    int32_t sum = 0;
    // Kept a loop (not unrolled first), so that a compiler may widen it into
    // multiply-adds of 16-bit pairs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 1
#endif
    for (int k = 0; k < kSincTaps; ++k) sum += at[k] * taps[k];
    return sum >> kSincCoefficientShift;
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
// The eight-tap products of the frame at a position, in four lanes to be summed.
inline __m128i SincProducts(const int16_t* buffer, const int16_t* bank, uint64_t position) {
  return _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(SincWindow(buffer, position))),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(SincRow(bank, position))));
}

// The band-limited value with SSE2's multiply-add. Integer sums taken in
// another order are the same sums, so every loop below gives the bits of the
// portable one.
struct SincFetch {
  const int16_t* bank;
  int32_t operator()(const int16_t* buffer, uint64_t position) const {
    __m128i products = SincProducts(buffer, bank, position);
    products = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(1, 0, 3, 2)));
    products = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(products) >> kSincCoefficientShift;
  }
};

// The lane sums of p0..p3 as four lanes.
inline __m128i LaneSums(__m128i p0, __m128i p1, __m128i p2, __m128i p3) {
  const __m128i t01 = _mm_add_epi32(_mm_unpacklo_epi32(p0, p1), _mm_unpackhi_epi32(p0, p1));
  const __m128i t23 = _mm_add_epi32(_mm_unpacklo_epi32(p2, p3), _mm_unpackhi_epi32(p2, p3));
  return _mm_add_epi32(_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23));
}

// Lanes (v0 * left, v0 * right, v1 * left, v1 * right) from values (v0, v0, v1, v1)
// and gains (left, right, left, right): SSE2 multiplies only unsigned 32 by 32
// bits, whose low 32 bits are those of the signed product.
inline __m128i GainProducts(__m128i values, __m128i gains) {
  const __m128i even = _mm_mul_epu32(values, gains);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(values, 32), _mm_srli_epi64(gains, 32));
  return _mm_or_si128(_mm_and_si128(even, _mm_set_epi32(0, -1, 0, -1)), _mm_slli_epi64(odd, 32));
}

// Adds four frames' values times the gains (left, right, left, right) to the
// eight accumulator words at `out`.
inline void AddFourFrames(int32_t* out, __m128i values, __m128i gains) {
  __m128i* const to = reinterpret_cast<__m128i*>(out);
  const __m128i low = GainProducts(_mm_unpacklo_epi32(values, values), gains);
  const __m128i high = GainProducts(_mm_unpackhi_epi32(values, values), gains);
  _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(to), low));
  _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_loadu_si128(to + 1), high));
}

// The same for values in 16 bits (nearest and linear ones lie between two
// source frames) and gains below 2^15 (kMaxVoiceGain): one multiply-add of
// each value's low half with (gain, 0) gives the exact product.
inline void AddFourSmallFrames(int32_t* out, __m128i values, __m128i gains) {
  static_assert(kMaxVoiceGain < 32768);
  __m128i* const to = reinterpret_cast<__m128i*>(out);
  const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi32(values, values), gains);
  const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi32(values, values), gains);
  _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(to), low));
  _mm_storeu_si128(to + 1, _mm_add_epi32(_mm_loadu_si128(to + 1), high));
}

// Band-limited frames four at a time; returns the frames mixed (a multiple of 4).
int MixSincFours(const int16_t* buffer, uint64_t& position, uint64_t step, int32_t* out, int frames,
                 int32_t left, int32_t right, const int16_t* bank) {
  const __m128i gains = _mm_set_epi32(right, left, right, left);
  int k = 0;
  for (; k + 4 <= frames; k += 4) {
    const __m128i p0 = SincProducts(buffer, bank, position);
    const __m128i p1 = SincProducts(buffer, bank, position + step);
    const __m128i p2 = SincProducts(buffer, bank, position + 2 * step);
    const __m128i p3 = SincProducts(buffer, bank, position + 3 * step);
    position += 4 * step;
    AddFourFrames(out + 2 * k, _mm_srai_epi32(LaneSums(p0, p1, p2, p3), kSincCoefficientShift), gains);
  }
  return k;
}

// The source frame at a position.
inline int32_t FrameAt(const int16_t* buffer, uint64_t position) {
  return buffer[static_cast<int64_t>(position >> 32)];
}

// The two source frames from a position on as one word, the first in the low half.
inline int32_t FramePairAt(const int16_t* buffer, uint64_t position) {
  const auto* at = reinterpret_cast<const uint16_t*>(buffer + static_cast<int64_t>(position >> 32));
  return static_cast<int32_t>(at[0] | static_cast<uint32_t>(at[1]) << 16);
}

// Nearest or linear frames four at a time, the values as the fetches give
// them; returns the frames mixed (a multiple of 4). The loads stay one by
// one, the gains and the accumulation go four frames at a time.
template <bool kLinear>
int MixNearFours(const int16_t* buffer, uint64_t& position, uint64_t step, int32_t* out, int frames,
                 int32_t left, int32_t right) {
  const __m128i gains = _mm_set_epi32(right, left, right, left);
  // The four positions' fractions (their low 32 bits, which add without
  // carries of their own), for the linear weights.
  const auto stepLow = static_cast<uint32_t>(step);
  __m128i fractions = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(position))),
                                    _mm_set_epi32(static_cast<int32_t>(3 * stepLow), static_cast<int32_t>(2 * stepLow),
                                                  static_cast<int32_t>(stepLow), 0));
  const __m128i fractionStep = _mm_set1_epi32(static_cast<int32_t>(4 * stepLow));
  int k = 0;
  for (; k + 4 <= frames; k += 4) {
    const uint64_t p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
    position = p3 + step;
    __m128i values;
    if constexpr (kLinear) {
      // at0 * -f + at1 * f = (at1 - at0) * f in one multiply-add, with the
      // 15-bit fraction f: neither product reaches 2^30 and the sum stays
      // below 2^31. The weights word holds -f in its low half, f in its high.
      const __m128i pairs = _mm_set_epi32(FramePairAt(buffer, p3), FramePairAt(buffer, p2),
                                          FramePairAt(buffer, p1), FramePairAt(buffer, p0));
      const __m128i f = _mm_srli_epi32(fractions, 17);
      const __m128i weights = _mm_or_si128(_mm_slli_epi32(f, 16),
                                           _mm_and_si128(_mm_sub_epi32(_mm_setzero_si128(), f), _mm_set1_epi32(0xFFFF)));
      fractions = _mm_add_epi32(fractions, fractionStep);
      const __m128i firsts = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
      values = _mm_add_epi32(firsts, _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 15));
    } else {
      values = _mm_set_epi32(FrameAt(buffer, p3), FrameAt(buffer, p2), FrameAt(buffer, p1), FrameAt(buffer, p0));
    }
    AddFourSmallFrames(out + 2 * k, values, gains);
  }
  return k;
}

// Nearest and linear frames four at a time at sse2 and up, the rest one by one.
template <typename Fetch>
uint64_t MixNearSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                       int32_t left, int32_t right, Fetch fetch) {
  int done = 0;
  if (ActiveCpuLevel() >= CpuLevel::kSse2) {
    done = MixNearFours<std::is_same_v<Fetch, LinearFetch>>(buffer, position, step, out, frames, left, right);
  }
  return MixOneByOne(buffer, position, step, out + 2 * done, frames - done, left, right, fetch);
}

uint64_t MixSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, NearestFetch fetch) {
  return MixNearSteady(buffer, position, step, out, frames, left, right, fetch);
}

uint64_t MixSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, LinearFetch fetch) {
  return MixNearSteady(buffer, position, step, out, frames, left, right, fetch);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define OXLIN_MIXER_AVX2 1
// Two frames' products, the first in the low and the second in the high half.
__attribute__((target("avx2"))) inline __m256i SincProductPair(const int16_t* buffer, const int16_t* bank,
                                                                uint64_t first, uint64_t second) {
  const __m256i frames = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(SincWindow(buffer, first)))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(SincWindow(buffer, second))), 1);
  const __m256i taps = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(SincRow(bank, first)))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(SincRow(bank, second))), 1);
  return _mm256_madd_epi16(frames, taps);
}

// Band-limited frames eight at a time; returns the frames mixed (a multiple of 8).
// Frames k and k + 4 share a register, so that after two pairwise additions
// the low half holds the values of frames 0-3 and the high half 4-7.
__attribute__((target("avx2"))) int MixSincEights(const int16_t* buffer, uint64_t& position, uint64_t step,
                                                  int32_t* out, int frames, int32_t left, int32_t right,
                                                  const int16_t* bank) {
  const __m256i leftGains = _mm256_set1_epi32(left);
  const __m256i rightGains = _mm256_set1_epi32(right);
  int k = 0;
  for (; k + 8 <= frames; k += 8) {
    const __m256i p04 = SincProductPair(buffer, bank, position, position + 4 * step);
    const __m256i p15 = SincProductPair(buffer, bank, position + step, position + 5 * step);
    const __m256i p26 = SincProductPair(buffer, bank, position + 2 * step, position + 6 * step);
    const __m256i p37 = SincProductPair(buffer, bank, position + 3 * step, position + 7 * step);
    position += 8 * step;
    const __m256i sums = _mm256_hadd_epi32(_mm256_hadd_epi32(p04, p15), _mm256_hadd_epi32(p26, p37));
    const __m256i values = _mm256_srai_epi32(sums, kSincCoefficientShift);
    const __m256i lefts = _mm256_mullo_epi32(values, leftGains);
    const __m256i rights = _mm256_mullo_epi32(values, rightGains);
    // (L0 R0 L1 R1 | L4 R4 L5 R5) and (L2 R2 L3 R3 | L6 R6 L7 R7).
    const __m256i low = _mm256_unpacklo_epi32(lefts, rights);
    const __m256i high = _mm256_unpackhi_epi32(lefts, rights);
    __m256i* const to = reinterpret_cast<__m256i*>(out + 2 * k);
    _mm256_storeu_si256(to, _mm256_add_epi32(_mm256_loadu_si256(to), _mm256_permute2x128_si256(low, high, 0x20)));
    _mm256_storeu_si256(to + 1,
                        _mm256_add_epi32(_mm256_loadu_si256(to + 1), _mm256_permute2x128_si256(low, high, 0x31)));
  }
  return k;
}
#endif

// Band-limited frames in the widest steps selected, the rest one by one.
uint64_t MixSteady(const int16_t* buffer, uint64_t position, uint64_t step, int32_t* out, int frames,
                   int32_t left, int32_t right, SincFetch fetch) {
  int done = 0;
#if OXLIN_MIXER_AVX2
  if (ActiveCpuLevel() >= CpuLevel::kAvx2) done = MixSincEights(buffer, position, step, out, frames, left, right, fetch.bank);
#endif
  done += MixSincFours(buffer, position, step, out + 2 * done, frames - done, left, right, fetch.bank);
  return MixOneByOne(buffer, position, step, out + 2 * done, frames - done, left, right, fetch);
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
    case SoundInterpolation::kBandLimited: {
      const int16_t* bank = SincBank(SincBankForStep(voice.step));
#if defined(__SSE2__)
      if (ActiveCpuLevel() >= CpuLevel::kSse2) {
        MixWith(voice, accumulator, frames, SincFetch{bank});
        break;
      }
#endif
      MixWith(voice, accumulator, frames, PortableSincFetch{bank});
      break;
    }
  }
}
