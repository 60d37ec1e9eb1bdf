// The three expansions of a packed 4-bit image.
#include "effects/packed_images.h"

#include "effects/blur_filters.h"

namespace {

constexpr int kPackedSide = 128;
constexpr int kPackedRowBytes = 64;

// Pixel (x, y) of a packed image: the high nibble for even x, the low for odd.
uint8_t PackedPixel(const uint8_t* source, int x, int y) {
  uint8_t byte = source[y * kPackedRowBytes + x / 2];
  return (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

// A nibble moved up by shift bits within one byte; bits pushed out are gone.
uint8_t ShiftedNibble(uint8_t nibble, uint16_t shift) {
  if (shift >= 8) return 0;
  return static_cast<uint8_t>((static_cast<unsigned>(nibble) << shift) & 0xFFu);
}

}  // namespace

// Both pixels of a byte as one little-endian word, left pixel low, so the
// bias is added to the pair at once.
void UnpackNibbles(const uint8_t* source, uint8_t* dest, uint8_t bias) {
  const uint16_t pairBias = static_cast<uint16_t>(bias * 257u);
  for (int i = 0; i < kPackedImageBytes; ++i) {
    uint16_t pair = static_cast<uint16_t>((source[i] >> 4) | ((source[i] & 0x0F) << 8));
    pair = static_cast<uint16_t>(pair + pairBias);
    dest[2 * i] = static_cast<uint8_t>(pair & 0xFF);
    dest[2 * i + 1] = static_cast<uint8_t>(pair >> 8);
  }
}

// Source row r fills destination rows 2r and 2r + 1; byte j fills columns
// 5j to 5j + 4.
void BuildBackdrop(const uint8_t* source, uint8_t* dest, uint16_t shift) {
  constexpr int kRowsUsed = 100;
  constexpr int kWidth = 320;
  for (int r = 0; r < kRowsUsed; ++r) {
    uint8_t* upper = dest + 2 * r * kWidth;
    uint8_t* lower = upper + kWidth;
    for (int j = 0; j < kPackedRowBytes; ++j) {
      uint8_t byte = source[r * kPackedRowBytes + j];
      uint8_t a = ShiftedNibble(static_cast<uint8_t>(byte >> 4), shift);
      uint8_t b = ShiftedNibble(static_cast<uint8_t>(byte & 0x0F), shift);
      uint8_t m = static_cast<uint8_t>(static_cast<uint8_t>(a + b) >> 1);
      const uint8_t five[5] = {a, a, m, b, b};
      for (int k = 0; k < 5; ++k) {
        upper[5 * j + k] = five[k];
        lower[5 * j + k] = five[k];
      }
    }
  }
}

// Step 1 gives every map pixel a value (the four mirror images of each source
// pixel); step 2 is the recursive smoothing: bytes above o already hold their
// new values when o is computed, and all neighbours wrap within the map.
void BuildBumpTexture(const uint8_t* source, uint8_t* dest) {
  for (int y = 0; y < kPackedSide; ++y) {
    for (int x = 0; x < kPackedSide; ++x) {
      uint8_t value = static_cast<uint8_t>(4 * PackedPixel(source, x, y));
      dest[256 * y + x] = value;
      dest[256 * y + (255 - x)] = value;
      dest[256 * (255 - y) + x] = value;
      dest[256 * (255 - y) + (255 - x)] = value;
    }
  }
  BlurBytes(dest, 65535, 256);
}
