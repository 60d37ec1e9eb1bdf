// Newton's iteration on unsigned 32-bit values, without running it where its
// result is known.
//
// With r = floor(sqrt(S)): every estimate x >= r + 1 steps down to a value in
// [r, x - 1], and from x >= r + 3 by at least 2, so the iteration cannot stop
// there. From r + 2 it reaches r + 1 only when S = (r + 1)^2 - 1, and from r
// it rises to r + 1 only for that S too. For every other S it ends on r
// (from r + 1 with a drop of 1, or on r itself with a drop of 0). So only
// S = (r + 1)^2 - 1 can give r + 1, and there the iteration runs as written;
// for every other S the result is r. (Checked against the iteration for all
// 2^32 values once; the tests check every square's neighbours.)
#include "pipeline/int_sqrt.h"

#include <array>
#include <cmath>

namespace {

// next = (S / x + x) >> 1 until (previous - next) mod 2^32 is 0 or 1.
constexpr uint32_t NewtonRoot(uint32_t s) {
  if (s == 0) return 0;
  uint32_t x = s;
  uint32_t previous = 0;
  for (;;) {
    uint32_t next = (s / x + x) >> 1;
    if (previous - next <= 1u) return next;
    previous = next;
    x = next;
  }
}

// Below 2^14 every root is at most 128; the table takes 16 KiB.
constexpr uint32_t kTabledValues = 1u << 14;

constexpr std::array<uint8_t, kTabledValues> TabledRoots() {
  std::array<uint8_t, kTabledValues> roots{};
  for (uint32_t s = 0; s < kTabledValues; ++s) roots[s] = static_cast<uint8_t>(NewtonRoot(s));
  return roots;
}

constexpr std::array<uint8_t, kTabledValues> kTabledRoots = TabledRoots();

// floor(sqrt(s)): the double square root is correctly rounded and close
// enough for any 32-bit s; the checks only guard against a libm that is not.
uint32_t FloorRoot(uint32_t s) {
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(s)));
  while (r * r > s) --r;
  while ((r + 1) * (r + 1) <= s) ++r;
  return static_cast<uint32_t>(r);
}

}  // namespace

// The table's root for small values; the floor root for the others, except
// one below a square, where the iteration decides.
uint32_t IntSqrt(uint32_t s) {
  if (s < kTabledValues) return kTabledRoots[s];
  const uint32_t r = FloorRoot(s);
  const uint64_t above = uint64_t{r} + 1;
  if (above * above == uint64_t{s} + 1) return NewtonRoot(s);
  return r;
}
