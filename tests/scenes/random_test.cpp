// The show's pseudo-random generator: the same sequence from the fixed seed,
// every value in range, and no value of a small range favoured.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenes/random.h"

namespace {

TEST(Random, RepeatsItsSequenceFromTheSeed) {
  RandomState = kRandomSeed;
  std::vector<uint16_t> first;
  for (int i = 0; i < 1000; ++i) first.push_back(Random(320));
  RandomState = kRandomSeed;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random(320), first[static_cast<size_t>(i)]) << i;
  EXPECT_NE(first[0], first[1]);
}

struct RangeCase {
  uint16_t n;
  int draws;
};

class RandomRange : public testing::TestWithParam<RangeCase> {};

// Every value of 0..n-1 comes up about equally often (within 5 standard
// deviations of draws / n), and none outside.
TEST_P(RandomRange, UniformOverTheRange) {
  const RangeCase& c = GetParam();
  RandomState = kRandomSeed;
  std::vector<int> counts(c.n, 0);
  for (int i = 0; i < c.draws; ++i) {
    uint16_t value = Random(c.n);
    ASSERT_LT(value, c.n);
    ++counts[value];
  }
  double expected = static_cast<double>(c.draws) / c.n;
  double spread = 5.0 * std::sqrt(expected * (1.0 - 1.0 / c.n));
  for (uint16_t v = 0; v < c.n; ++v) {
    EXPECT_NEAR(counts[v], expected, spread) << "value " << v;
  }
}

// The ranges the scenes draw from.
INSTANTIATE_TEST_SUITE_P(SceneRanges, RandomRange,
                         testing::Values(RangeCase{1, 100}, RangeCase{3, 30000}, RangeCase{35, 35000},
                                         RangeCase{63, 63000}, RangeCase{160, 160000},
                                         RangeCase{200, 200000}, RangeCase{320, 320000}));

}  // namespace
