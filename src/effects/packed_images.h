// Expands the packed 4-bit images (128 x 128 pixels, 64 bytes per row, high
// nibble = left pixel) into the textures the scenes draw with.
//
//   UnpackNibbles(PackedTexture, Texture128, 0);   // 128-wide texture, 0-15
//   BuildBackdrop(PackedPicture, Texture256, 2);   // 320x200 backdrop, 0-60
//   BuildBumpTexture(PackedPicture, Texture256);   // mirrored, smoothed 256x256
#pragma once

#include <cstdint>

inline constexpr int kPackedImageBytes = 8192;

// Writes dest bytes 0-16383: each source byte becomes its two nibbles plus
// bias, added as one 16-bit sum (a carry from the left pixel raises the right).
void UnpackNibbles(const uint8_t* source, uint8_t* dest, uint8_t bias);

// Writes dest bytes 0-63999: the top 100 source rows, each doubled in height,
// each byte widened to five pixels a, a, (a + b) / 2, b, b of its shifted
// nibbles.
void BuildBackdrop(const uint8_t* source, uint8_t* dest, uint16_t shift);

// Writes the whole 65536-byte map: the image mirrored into four quadrants,
// times 4, then smoothed in place from the last byte down to byte 1.
void BuildBumpTexture(const uint8_t* source, uint8_t* dest);
