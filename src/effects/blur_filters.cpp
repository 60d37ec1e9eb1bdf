// The in-place smoothing filters.
#include "effects/blur_filters.h"

#include "shell/shared_buffers.h"

namespace {

// Little-endian word of bytes k and k + 1, both offsets wrapping.
inline uint16_t WordAt(const uint8_t* buffer, uint16_t k) {
  return static_cast<uint16_t>(buffer[k] | (buffer[static_cast<uint16_t>(k + 1)] << 8));
}

// The pair step shared by BlurScreenWords and FireBlur: one 16-bit sum of the
// four neighbour words makes both new bytes, so each of the two pixels sees the
// other's old value and a carry out of the low byte reaches the high one.
template <bool kFade>
void PairFilter(uint8_t* buffer, uint16_t first) {
  for (uint32_t step = first; step >= 2; step -= 2) {
    uint16_t o = static_cast<uint16_t>(step);
    uint16_t sum = static_cast<uint16_t>(
        WordAt(buffer, static_cast<uint16_t>(o + 1)) + WordAt(buffer, static_cast<uint16_t>(o - 1)) +
        WordAt(buffer, static_cast<uint16_t>(o - 320)) + WordAt(buffer, static_cast<uint16_t>(o + 320)));
    uint8_t low = static_cast<uint8_t>((sum & 0xFF) >> 2);
    uint8_t high = static_cast<uint8_t>(sum >> 10);
    if constexpr (kFade) {
      if (low >= 2) low = static_cast<uint8_t>(low - 2);
      if (high >= 2) high = static_cast<uint8_t>(high - 2);
    }
    buffer[o] = low;
    buffer[static_cast<uint16_t>(o + 1)] = high;
  }
}

}  // namespace

// The recursive four-neighbour mean: each byte is computed from bytes that
// may already hold their new values (above) and bytes that do not (below).
void BlurBytes(uint8_t* buffer, uint16_t last, uint16_t stride) {
  for (uint32_t step = last; step >= 1; --step) {
    uint16_t o = static_cast<uint16_t>(step);
    const unsigned sum = 0u + buffer[static_cast<uint16_t>(o + 1)] + buffer[static_cast<uint16_t>(o - 1)] +
                         buffer[static_cast<uint16_t>(o - stride)] + buffer[static_cast<uint16_t>(o + stride)];
    buffer[o] = static_cast<uint8_t>(sum / 4);
  }
}

// A 320-wide image: the vertical neighbours lie one row away.
void BlurBytes320(uint8_t* buffer, uint16_t last) { BlurBytes(buffer, last, 320); }

// The smear behind the title objects.
void BlurScreenWords() { PairFilter<false>(ScreenBuffer, 64320); }

// The glow of the rings, fading where nothing is redrawn.
void FireBlur() { PairFilter<true>(Texture256, 64000); }
