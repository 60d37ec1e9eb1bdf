// Nibble packing of the 4-bit images.
#include "image_levels.h"

// Packs levels 0-15 two to a byte, high nibble first.
PackedImage PackLevels(const ImageLevels& levels) {
  PackedImage packed{};
  for (int i = 0; i < kPackedImageBytes; ++i) {
    const auto left = static_cast<unsigned>(levels[static_cast<size_t>(2 * i)] & 15U);
    const auto right = static_cast<unsigned>(levels[static_cast<size_t>(2 * i + 1)] & 15U);
    packed[static_cast<size_t>(i)] = static_cast<uint8_t>((left << 4) | right);
  }
  return packed;
}

// Expands a packed image back into one level per pixel.
ImageLevels UnpackLevels(const uint8_t* packed) {
  ImageLevels levels{};
  for (int i = 0; i < kPackedImageBytes; ++i) {
    const uint8_t byte = packed[i];
    levels[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(byte >> 4);
    levels[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(byte & 15U);
  }
  return levels;
}
