// PCG32 (XSH-RR) with a fixed seed.
#include "scenes/random.h"

uint64_t RandomState = kRandomSeed;

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

// Next 32-bit output: xorshift of the high bits, rotated by the top five.
uint32_t NextRandom32() {
  uint64_t old = RandomState;
  RandomState = old * kMultiplier + kIncrement;
  auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

}  // namespace

// The top bits of output * n: uniform up to n / 2^32, and no division.
uint16_t Random(uint16_t n) {
  return static_cast<uint16_t>((static_cast<uint64_t>(NextRandom32()) * n) >> 32u);
}
