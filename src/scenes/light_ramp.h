// The light-map colour ramps of the tamrik and mask scenes: a sine-squared
// rise with a ripple on top, for the 32 light-map entries 64-95, and the
// tamrik's green half-sine.
//
//   uint8_t blue = LightRampLevel(i, 8);   // tamrik: ripple sin(i*pi/8)
//   uint8_t cyan = LightRampLevel(i, 4);   // mask:   ripple sin(i*pi/4)
//   uint8_t green = TamrikGreenLevel(i);
#pragma once

#include <cstdint>

// Trunc(70 * sin^2(i*pi/64)) + Trunc(12 * sin(i*pi/rippleDivisor)), each term
// truncated toward zero on its own, limited to 0..63, for i = 0..31 and a
// divisor of 4 or 8. The values are those of the formula in x87 extended
// precision, which puts the terms that are exact integers mathematically
// (70 * sin^2(pi/4) = 35, 12 * sin(pi/2) = 12) on the right side of the
// truncation. They are a table, because other processors' long double (or
// double) would land some of those terms one below; the scene tests check
// the table against the extended-precision formula on x86.
uint8_t LightRampLevel(int i, int rippleDivisor);

// Trunc(63 * sin((i - 16) * pi/32)) for i = 16..31, 0 below, likewise a table
// of the extended-precision values.
uint8_t TamrikGreenLevel(int i);
