// Newton's iteration on unsigned 32-bit values. The roots of small values
// (the normals of most meshes) come from a table that the same iteration
// fills at compile time.
#include "pipeline/int_sqrt.h"

#include <array>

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

}  // namespace

// The table's root for small values, the iteration's for the others.
uint32_t IntSqrt(uint32_t s) {
  if (s < kTabledValues) return kTabledRoots[s];
  return NewtonRoot(s);
}
