// The in-place smoothing filters.
//
// The pair filter looks sequential (each pair reads the pair to its right
// and the row below already filtered), but the only value a pair needs from
// its right-hand neighbour is that neighbour's new first pixel, and a first
// pixel depends on nothing of its own row: its four neighbours are the old
// second pixel of its pair, the old second pixel of the pair to its left,
// the old row above and the new row below. So eight pairs at a time can be
// filtered together: first pixels from the four loads, then second pixels
// with the first pixels shifted one pair along. The results are those of
// the one-pair-at-a-time pass, byte for byte.
#include "effects/blur_filters.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
// GCC 12's AVX-512 header warns about its own placeholder operands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define OXLIN_BLUR_AVX512 1
#endif

#include "platform/cpu_level.h"
#include "shell/shared_buffers.h"

namespace {

constexpr uint16_t kRow = 320;

// Little-endian word of bytes k and k + 1, both offsets wrapping.
inline uint16_t WordAt(const uint8_t* buffer, uint16_t k) {
  return static_cast<uint16_t>(buffer[k] | (buffer[static_cast<uint16_t>(k + 1)] << 8));
}

// Little-endian words stored at `at`.
inline void PutWords(uint8_t* at, const uint16_t* words, unsigned count) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, words, 2 * count);
  } else {
    for (unsigned p = 0; p < count; ++p) {
      at[2 * p] = static_cast<uint8_t>(words[p]);
      at[2 * p + 1] = static_cast<uint8_t>(words[p] >> 8);
    }
  }
}

// The fire's decrease: 2 less, but 0 and 1 stay.
inline uint8_t Faded(uint8_t value) { return value >= 2 ? static_cast<uint8_t>(value - 2) : value; }

// One pair step: one 16-bit sum of the four neighbour words makes both new
// bytes, so each of the two pixels sees the other's old value and a carry
// out of the low byte reaches the high one.
template <bool kFade>
inline void PairStep(uint8_t* buffer, uint16_t o) {
  const auto sum = static_cast<uint16_t>(
      WordAt(buffer, static_cast<uint16_t>(o + 1)) + WordAt(buffer, static_cast<uint16_t>(o - 1)) +
      WordAt(buffer, static_cast<uint16_t>(o - kRow)) + WordAt(buffer, static_cast<uint16_t>(o + kRow)));
  auto low = static_cast<uint8_t>((sum & 0xFF) >> 2);
  auto high = static_cast<uint8_t>(sum >> 10);
  if constexpr (kFade) {
    low = Faded(low);
    high = Faded(high);
  }
  buffer[o] = low;
  buffer[static_cast<uint16_t>(o + 1)] = high;
}

// Little-endian word of bytes at and at + 1 (no wrapping: inside a block),
// as one load where the processor is little-endian.
inline uint16_t WordAt(const uint8_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  } else {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
  }
}

// The fire's decrease on a 16-bit value 0-63.
inline uint16_t FadedWord(uint16_t value) { return value >= 2 ? static_cast<uint16_t>(value - 2) : value; }

// PairBlocks (below) in plain code, for processors without vector loops of
// ours: blocks of 32 pairs as PairBlocksAvx512 takes them, the first pixels
// of a block before its second pixels, in 16-bit words read and written
// whole, in loops with nothing carried from pair to pair that a compiler can
// widen for whatever processor it builds for.
template <bool kFade>
uint16_t PairBlocksPlain(uint8_t* buffer, uint16_t top) {
  constexpr unsigned kPairs = 32;
  uint16_t firstAbove = buffer[top + 2];
  unsigned base = top - (2 * kPairs - 2);
  for (; base >= kRow + 2u && base <= top; base -= 2 * kPairs) {
    uint8_t* block = buffer + base;
    uint16_t partial[kPairs];
    uint16_t first[kPairs + 1];
    for (unsigned p = 0; p < kPairs; ++p) {
      const uint8_t* pair = block + 2 * p;
      partial[p] = static_cast<uint16_t>(WordAt(pair - 1) + WordAt(pair - kRow) + WordAt(pair + kRow) +
                                         (WordAt(pair) >> 8));
      const auto low = static_cast<uint16_t>((partial[p] >> 2) & 0x3F);
      first[p] = kFade ? FadedWord(low) : low;
    }
    first[kPairs] = firstAbove;
    uint16_t pairs[kPairs];
    for (unsigned p = 0; p < kPairs; ++p) {
      const auto high = static_cast<uint16_t>(static_cast<uint16_t>(partial[p] + (first[p + 1] << 8)) >> 10);
      pairs[p] = static_cast<uint16_t>(first[p] | (kFade ? FadedWord(high) : high) << 8);
    }
    PutWords(block, pairs, kPairs);
    firstAbove = first[0];
  }
  return static_cast<uint16_t>(base + 2 * kPairs - 2);
}

#if defined(__SSE2__)
// The fire's decrease on eight 16-bit lanes holding values 0-63.
inline __m128i FadedLanes(__m128i value) {
  const __m128i atLeastTwo = _mm_cmpgt_epi16(value, _mm_set1_epi16(1));
  return _mm_sub_epi16(value, _mm_and_si128(atLeastTwo, _mm_set1_epi16(2)));
}

// Pairs o = top, top - 2, ... while the eight pairs of a block and all their
// reads lie inside the buffer without wrapping (the block's row above must
// not reach below offset 0); returns the next pair still to be filtered.
template <bool kFade>
uint16_t PairBlocks(uint8_t* buffer, uint16_t top) {
  const __m128i lowMask = _mm_set1_epi16(0x3F);
  // The new first pixel of the pair right of the top block: never written by
  // this pass, so its current value.
  __m128i firstAbove = _mm_cvtsi32_si128(buffer[top + 2]);
  unsigned base = top - 14u;
  for (; base >= kRow + 2u; base -= 16) {
    uint8_t* block = buffer + base;
    const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block - 1));
    const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block - kRow));
    const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + kRow));
    // Every read but the new first pixels right of each pair: W(o - 1),
    // W(o - 320), W(o + 320) and the low byte of W(o + 1), the old byte o + 1.
    const __m128i partial = _mm_add_epi16(_mm_add_epi16(left, above), _mm_add_epi16(below, _mm_srli_epi16(own, 8)));
    __m128i first = _mm_and_si128(_mm_srli_epi16(partial, 2), lowMask);
    if constexpr (kFade) first = FadedLanes(first);
    // Lane p + 1's first pixel is pair p's right neighbour; lane 7's comes
    // from the block above.
    const __m128i rightFirst = _mm_or_si128(_mm_srli_si128(first, 2), _mm_slli_si128(firstAbove, 14));
    const __m128i sum = _mm_add_epi16(partial, _mm_slli_epi16(rightFirst, 8));
    __m128i second = _mm_and_si128(_mm_srli_epi16(sum, 10), lowMask);
    if constexpr (kFade) second = FadedLanes(second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block), _mm_or_si128(first, _mm_slli_epi16(second, 8)));
    firstAbove = first;
  }
  return static_cast<uint16_t>(base + 14u);
}
#endif

#if OXLIN_BLUR_AVX512
// PairBlocks with 32 pairs a block. Byte top + 2 holds the new first pixel
// right of the top block whether or not this pass has reached it, so the
// narrower loops can go on from where this one stops.
template <bool kFade>
__attribute__((target("avx512f,avx512bw"))) uint16_t PairBlocksAvx512(uint8_t* buffer, uint16_t top) {
  const __m512i lowMask = _mm512_set1_epi16(0x3F);
  const __m512i one = _mm512_set1_epi16(1);  // the fire fades values above 1 by 2
  const __m512i two = _mm512_set1_epi16(2);
  // Picks lanes 1-31 of a block's first pixels, then lane 0 of the block above's.
  alignas(64) int16_t lanes[32];
  for (int k = 0; k < 32; ++k) lanes[k] = static_cast<int16_t>(k + 1);
  const __m512i shiftDown = _mm512_load_si512(lanes);
  __m512i firstAbove = _mm512_set1_epi16(buffer[top + 2]);
  unsigned base = top - 62u;
  for (; base >= kRow + 2u && base <= top; base -= 64) {
    uint8_t* block = buffer + base;
    const __m512i own = _mm512_loadu_si512(block);
    const __m512i left = _mm512_loadu_si512(block - 1);
    const __m512i above = _mm512_loadu_si512(block - kRow);
    const __m512i below = _mm512_loadu_si512(block + kRow);
    const __m512i partial =
        _mm512_add_epi16(_mm512_add_epi16(left, above), _mm512_add_epi16(below, _mm512_srli_epi16(own, 8)));
    __m512i first = _mm512_and_si512(_mm512_srli_epi16(partial, 2), lowMask);
    if constexpr (kFade) first = _mm512_mask_sub_epi16(first, _mm512_cmpgt_epi16_mask(first, one), first, two);
    const __m512i rightFirst = _mm512_permutex2var_epi16(first, shiftDown, firstAbove);
    const __m512i sum = _mm512_add_epi16(partial, _mm512_slli_epi16(rightFirst, 8));
    __m512i second = _mm512_and_si512(_mm512_srli_epi16(sum, 10), lowMask);
    if constexpr (kFade) second = _mm512_mask_sub_epi16(second, _mm512_cmpgt_epi16_mask(second, one), second, two);
    _mm512_storeu_si512(block, _mm512_or_si512(first, _mm512_slli_epi16(second, 8)));
    firstAbove = first;
  }
  return static_cast<uint16_t>(base + 62u);
}
#endif

// The pair filter for o = top down to 2 in steps of 2.
template <bool kFade>
void PairFilter(uint8_t* buffer, uint16_t top) {
  uint16_t o = top;
#if OXLIN_BLUR_AVX512
  if (ActiveCpuLevel() >= CpuLevel::kAvx512) o = PairBlocksAvx512<kFade>(buffer, o);
#endif
#if defined(__SSE2__)
  if (ActiveCpuLevel() >= CpuLevel::kSse2) o = PairBlocks<kFade>(buffer, o);
#endif
  if (ActiveCpuLevel() == CpuLevel::kPlain) o = PairBlocksPlain<kFade>(buffer, o);
  for (; o >= 2; o = static_cast<uint16_t>(o - 2)) PairStep<kFade>(buffer, o);
}

}  // namespace

// The recursive four-neighbour mean: each byte is computed from bytes that
// may already hold their new values (above) and bytes that do not (below).
void BlurBytes(uint8_t* buffer, uint16_t last, uint16_t stride) {
  for (uint32_t step = last; step >= 1; --step) {
    const auto o = static_cast<uint16_t>(step);
    const unsigned sum = 0u + buffer[static_cast<uint16_t>(o + 1)] + buffer[static_cast<uint16_t>(o - 1)] +
                         buffer[static_cast<uint16_t>(o - stride)] + buffer[static_cast<uint16_t>(o + stride)];
    buffer[o] = static_cast<uint8_t>(sum / 4);
  }
}

// A 320-wide image: the vertical neighbours lie one row away.
void BlurBytes320(uint8_t* buffer, uint16_t last) { BlurBytes(buffer, last, kRow); }

// The smear behind the title objects.
void BlurScreenWords() { PairFilter<false>(ScreenBuffer, 64320); }

// The glow of the rings, fading where nothing is redrawn.
void FireBlur() { PairFilter<true>(Texture256, 64000); }
