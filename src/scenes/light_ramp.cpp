// The light-map colour ramps, as tables of the formulas' extended-precision
// values (see light_ramp.h).
#include "scenes/light_ramp.h"

namespace {

constexpr uint8_t kRippleEighth[32] = {0,  4,  8,  12, 14, 15, 13, 11, 10, 8,  7,  7,  9,  13, 20, 27,
                                       35, 42, 49, 56, 60, 62, 62, 61, 59, 58, 56, 54, 55, 57, 61, 63};
// The quicker ripple dips below zero early on: at i = 5 the terms are 4 and -8, so the limit
// stores 0.
constexpr uint8_t kRippleQuarter[32] = {0,  8,  12, 9,  2,  0,  0,  0,  10, 20, 27, 26, 21, 16, 16, 23,
                                        35, 46, 53, 53, 48, 43, 42, 49, 59, 63, 63, 63, 63, 60, 57, 61};
constexpr uint8_t kGreen[16] = {0, 6, 12, 18, 24, 29, 35, 39, 44, 48, 52, 55, 58, 60, 61, 62};

}  // namespace

uint8_t LightRampLevel(int i, int rippleDivisor) {
  // Any divisor but 4 selects the eighth table; the mask keeps the index inside 32 entries, so i =
  // 32 reads entry 0 again.
  return rippleDivisor == 4 ? kRippleQuarter[i & 31] : kRippleEighth[i & 31];
}

// Negative i also gives 0; i = 24 reads entry 8, 44, and from 32 on the mask repeats the rise.
uint8_t TamrikGreenLevel(int i) { return i < 16 ? 0 : kGreen[(i - 16) & 15]; }
