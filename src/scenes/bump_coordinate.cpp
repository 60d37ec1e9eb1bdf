// Trunc(sqrt(a^2 + b^2) / 1.4) in integers.
#include "scenes/bump_coordinate.h"

#include <cmath>

int32_t BumpCoordinate(int16_t a, int16_t b) {
  const int64_t sum = int64_t{a} * a + int64_t{b} * b;  // at most 2^31
  const int64_t limit = 100 * sum;
  // The double estimate is within one of the answer; the integer tests settle it.
  auto n = static_cast<int64_t>(std::sqrt(static_cast<double>(sum)) / 1.4);
  while (196 * (n + 1) * (n + 1) <= limit) ++n;
  while (n > 0 && 196 * n * n > limit) --n;
  return static_cast<int32_t>(n);
}
