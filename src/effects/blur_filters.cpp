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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "shell/shared_buffers.h"

namespace {

constexpr uint16_t kRow = 320;

// Little-endian word of bytes k and k + 1, both offsets wrapping.
inline uint16_t WordAt(const uint8_t* buffer, uint16_t k) {
  return static_cast<uint16_t>(buffer[k] | (buffer[static_cast<uint16_t>(k + 1)] << 8));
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

// The pair filter for o = top down to 2 in steps of 2.
template <bool kFade>
void PairFilter(uint8_t* buffer, uint16_t top) {
  uint16_t o = top;
#if defined(__SSE2__)
  o = PairBlocks<kFade>(buffer, top);
#endif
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
