// A slow triangle filler that follows the scan-conversion steps one by one,
// in 64-bit arithmetic with every 32-bit result wrapped explicitly: each row
// from y1 (also those above the screen), each pixel from xl (also those left
// of it). The property tests compare the real fillers against it.
#pragma once

#include <cstdint>

enum class PixelRule { kTexel128, kTexel256, kShade };

// Fills into `screen` (65536 bytes, 320 per row), reading Texture128 or
// Texture256. Texture128 addresses are taken modulo 32768, as the real
// fillers take them.
void ReferenceFill(PixelRule rule, uint8_t* screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   int16_t x3, int16_t y3, int16_t u1, int16_t v1, int16_t u2, int16_t v2,
                   int16_t u3, int16_t v3);
