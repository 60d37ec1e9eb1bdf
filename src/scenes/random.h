// The show's one pseudo-random generator. It starts from a fixed seed in
// every run and is never reseeded by the show, so every run shows the same
// rings (vase scene) and greeting positions (tunnel scene), which draw from
// it in that order.
//
//   uint16_t column = Random(320);   // 0-319
//
// The generator is PCG32 (a 64-bit linear congruential state with a permuted
// 32-bit output); Random(n) maps the output onto 0..n-1 by multiply-and-shift,
// whose bias is below n / 2^32 (under 1e-7 for the ranges in use).
#pragma once

#include <cstdint>

inline constexpr uint64_t kRandomSeed = 0x853C49E6748FEA9BULL;

// The generator's state; kRandomSeed at program start. Only Random changes
// it; a test that replays a run from the start sets it back to kRandomSeed.
extern uint64_t RandomState;

// A uniform integer in 0..n-1 (n >= 1).
uint16_t Random(uint16_t n);
