// The light-map colour ramps of the tamrik and mask scenes: a sine-squared
// rise with a ripple on top, for the 32 light-map entries 64-95.
//
//   uint8_t blue = LightRampLevel(i, 8);   // tamrik: ripple sin(i*pi/8)
//   uint8_t cyan = LightRampLevel(i, 4);   // mask:   ripple sin(i*pi/4)
#pragma once

#include <cstdint>

// Trunc(70 * sin^2(i*pi/64)) + Trunc(12 * sin(i*pi/rippleDivisor)), each term
// truncated toward zero on its own, limited to 0..63. Evaluated in extended
// precision (long double), which puts the terms that are exact integers
// mathematically (70 * sin^2(pi/4) = 35, 12 * sin(pi/2) = 12) on the right
// side of the truncation.
uint8_t LightRampLevel(int i, int rippleDivisor);

// The real-number pi of the extended-precision formulas.
inline constexpr long double kPiExtended = 3.14159265358979323846264338327950288L;
