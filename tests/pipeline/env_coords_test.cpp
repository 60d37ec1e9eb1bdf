// IntSqrt's Newton values and ComputeEnvCoords' examples.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "data/embedded_data.h"
#include "pipeline/env_coords.h"
#include "pipeline/int_sqrt.h"
#include "shell/shared_buffers.h"

namespace {

TEST(IntSqrt, Values) {
  struct Case {
    uint32_t s, root;
  };
  const Case cases[] = {{0, 0},     {1, 1},      {2, 1},       {3, 1},       {4, 2},
                        {8, 3},     {48, 7},     {63, 8},      {99, 9},     {10000, 100},
                        {10001, 100}, {16777216, 4096}, {3221225472u, 56755}};
  for (const Case& c : cases) EXPECT_EQ(IntSqrt(c.s), c.root) << c.s;
}

TEST(IntSqrt, IsTheFloorOrOneMore) {
  std::mt19937 random(7);
  int roundedUp = 0;
  for (int n = 0; n < 100000; ++n) {
    uint32_t s = n < 5000 ? static_cast<uint32_t>(n) : static_cast<uint32_t>(random() % 3221225473u);
    uint32_t floorRoot = static_cast<uint32_t>(std::sqrt(static_cast<double>(s)));
    uint32_t r = IntSqrt(s);
    ASSERT_TRUE(r == floorRoot || r == floorRoot + 1) << s << " gave " << r;
    roundedUp += r != floorRoot;
  }
  EXPECT_GT(roundedUp, 0);
}

// The iteration as it is defined, one step at a time.
uint32_t StepwiseNewton(uint32_t s) {
  if (s == 0) return 0;
  uint32_t x = s, previous = 0;
  for (;;) {
    uint32_t next = (s / x + x) >> 1;
    if (previous - next <= 1u) return next;
    previous = next;
    x = next;
  }
}

// Every value up to well past the small values that are looked up.
TEST(IntSqrt, FollowsTheIterationForEverySmallValue) {
  for (uint32_t s = 0; s < (1u << 16); ++s) ASSERT_EQ(IntSqrt(s), StepwiseNewton(s)) << s;
}

// Where the iteration can end one above the floor: next to every square,
// and a spread of values over the whole 32-bit range.
TEST(IntSqrt, FollowsTheIterationNextToEverySquareAndAcrossTheRange) {
  for (uint64_t m = 128; m <= 65536; ++m) {
    for (uint64_t s = m * m - 3; s <= m * m + 2 && s <= UINT32_MAX; ++s) {
      ASSERT_EQ(IntSqrt(static_cast<uint32_t>(s)), StepwiseNewton(static_cast<uint32_t>(s))) << s;
    }
  }
  std::mt19937 random(11);
  for (int n = 0; n < 200000; ++n) {
    const uint32_t s = static_cast<uint32_t>(random());
    ASSERT_EQ(IntSqrt(s), StepwiseNewton(s)) << s;
  }
  EXPECT_EQ(IntSqrt(UINT32_MAX), StepwiseNewton(UINT32_MAX));
}

struct EnvCase {
  Vec3 normal;
  int16_t scale;
  uint16_t u, v;
};

TEST(ComputeEnvCoords, Examples) {
  const EnvCase cases[] = {
      {{0, 0, 0}, 127, 128, 128},     {{0, 0, 0}, 0, 128, 128},      {{0, 0, 0}, 80, 128, 128},
      {{100, 0, 0}, 127, 214, 128},   {{0, -5, 0}, 127, 128, 69},    {{2, 2, 0}, 127, 159, 159},
      {{-30, 40, 0}, 80, 105, 159},   {{3, 4, 12}, 120, 140, 145},
      {{65536 + 100, 0, -65536}, 127, 214, 128},  // only the low 16 bits count
  };
  int16_t savedCount = VertexCount;
  VertexCount = static_cast<int16_t>(std::size(cases));
  // Every case is a vertex of its own; one call per scale, read back the
  // vertices of that scale.
  for (int16_t scale : {int16_t{0}, int16_t{80}, int16_t{120}, int16_t{127}}) {
    for (size_t i = 0; i < std::size(cases); ++i) ViewNormals[i + 1] = cases[i].normal;
    ComputeEnvCoords(scale);
    for (size_t i = 0; i < std::size(cases); ++i) {
      if (cases[i].scale != scale) continue;
      EXPECT_EQ(EnvCoords[i + 1].u, cases[i].u) << "case " << i;
      EXPECT_EQ(EnvCoords[i + 1].v, cases[i].v) << "case " << i;
    }
  }
  VertexCount = savedCount;
}

TEST(ComputeEnvCoords, StaysInsideTheTableForLongNormals) {
  // Near the length limit the coordinates reach the table's ends but no further.
  VertexCount = 4;
  ViewNormals[1] = {32000, 0, 0};
  ViewNormals[2] = {-32000, 0, 0};
  ViewNormals[3] = {0, 32000, 1};
  ViewNormals[4] = {0, -32000, 1};
  ComputeEnvCoords(127);
  EXPECT_EQ(EnvCoords[1].u, EnvTable[254]);
  EXPECT_EQ(EnvCoords[2].u, EnvTable[2]);
  EXPECT_EQ(EnvCoords[3].v, EnvTable[254]);
  EXPECT_EQ(EnvCoords[4].v, EnvTable[2]);
}

}  // namespace
