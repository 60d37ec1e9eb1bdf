// One ring of light: a one-pixel circle outline in Texture256 (seen as a
// 320 x 200 image) whose brightness 63 - r falls as it grows. Pixels only get
// brighter, so crossing rings do not darken each other.
//
//   for (each particle) DrawRing(x, y, r);   // r 0-63
//   FireBlur();
#pragma once

#include <cstdint>

// Centre anywhere (what falls off the image is clipped), radius 0-63. A
// radius above 64, which the square-root table cannot serve, draws nothing.
void DrawRing(int16_t x, int16_t y, uint16_t r);
