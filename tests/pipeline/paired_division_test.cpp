// DivTruncPair against two DivTrunc32 calls: the extremes of both operands,
// exact multiples and their neighbours, and random pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "pipeline/paired_division.h"
#include "pipeline/wrapping_arithmetic.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Both quotients of a pair must be the truncating ones.
void ExpectSameAsSingleDivisions(int32_t a, int32_t b, int32_t d) {
  int32_t qa = 0, qb = 0;
  DivTruncPair(a, b, d, qa, qb);
  ASSERT_EQ(qa, DivTrunc32(a, d)) << a << " / " << d;
  ASSERT_EQ(qb, DivTrunc32(b, d)) << b << " / " << d;
}

TEST(DivTruncPair, ExtremesAndMultiples) {
  const std::vector<int32_t> divisors = {1, -1, 2, -2, 3, 7, -7, 255, 256, 65535, 65536, -65537,
                                         kMax, kMin, kMax - 1, kMin + 1, 46341, -46341};
  for (int32_t d : divisors) {
    std::vector<int32_t> dividends = {0, 1, -1, kMax, kMin, kMax - 1, kMin + 1, d, Sub32(0, d)};
    // Multiples of d near the ends of the range and their neighbours.
    for (int64_t k : {int64_t{2}, int64_t{3}, int64_t{kMax} / d, int64_t{kMin} / d, int64_t{kMax} / d - 1}) {
      const int64_t multiple = k * d;
      if (multiple < kMin + 1 || multiple > kMax - 1) continue;
      for (int64_t delta : {-1, 0, 1}) dividends.push_back(static_cast<int32_t>(multiple + delta));
    }
    for (int32_t a : dividends) {
      for (int32_t b : dividends) ExpectSameAsSingleDivisions(a, b, d);
    }
  }
}

TEST(DivTruncPair, RandomPairs) {
  std::mt19937 random(5);
  for (int n = 0; n < 200000; ++n) {
    const int32_t a = static_cast<int32_t>(random()), b = static_cast<int32_t>(random());
    // Small divisors (the shapes the callers use) and any 32-bit one.
    int32_t d = n % 2 ? static_cast<int32_t>(random() % 2001) - 1000 : static_cast<int32_t>(random());
    if (d == 0) d = 1;
    ExpectSameAsSingleDivisions(a, b, d);
  }
}

}  // namespace
