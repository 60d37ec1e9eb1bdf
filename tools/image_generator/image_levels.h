// Usage: ImageLevels levels = GenerateReliefPicture();
//        PackedImage packed = PackLevels(levels);
//
// A 128x128 image of 4-bit levels, one byte per pixel, row by row, and its
// packed form: 128 rows of 64 bytes, the left (even-x) pixel in the high
// nibble.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kImageSide = 128;
inline constexpr int kImagePixels = kImageSide * kImageSide;
inline constexpr int kPackedImageBytes = kImagePixels / 2;

using ImageLevels = std::array<uint8_t, kImagePixels>;
using PackedImage = std::array<uint8_t, kPackedImageBytes>;

// Packs levels 0-15 two to a byte, high nibble first.
PackedImage PackLevels(const ImageLevels& levels);
// Expands a packed image back into one level per pixel.
ImageLevels UnpackLevels(const uint8_t* packed);
