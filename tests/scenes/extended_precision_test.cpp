// The palette levels and bump coordinates that the formulas define in x87
// extended precision: the tables and integer forms the scenes use must give
// exactly the extended-precision values. Checked where long double is the
// x87 format (x86); on other processors these tests have nothing to compare.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "scenes/bump_coordinate.h"
#include "scenes/light_ramp.h"

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;

bool HasX87LongDouble() { return std::numeric_limits<long double>::digits == 64; }

int ExtendedRamp(int i, int divisor) {
  long double rise = std::sin(static_cast<long double>(i) * kPi / 64.0L);
  long double ripple = std::sin(static_cast<long double>(i) * kPi / static_cast<long double>(divisor));
  int level = static_cast<int>(std::trunc(70.0L * (rise * rise))) + static_cast<int>(std::trunc(12.0L * ripple));
  return level < 0 ? 0 : level > 63 ? 63 : level;
}

int ExtendedGreen(int i) {
  if (i < 16) return 0;
  int green = static_cast<int>(std::trunc(63.0L * std::sin(static_cast<long double>(i - 16) * kPi / 32.0L)));
  return green > 63 ? 63 : green;
}

int ExtendedTrunc(int k, long double factor) {
  return static_cast<int>(std::trunc(static_cast<long double>(k) * factor));
}

int32_t ExtendedBump(int16_t a, int16_t b) {
  long double la = a;
  long double lb = b;
  return static_cast<int32_t>(std::trunc(std::sqrt(la * la + lb * lb) / 1.4L));
}

class ExtendedPrecision : public testing::Test {
 protected:
  void SetUp() override {
    if (!HasX87LongDouble()) GTEST_SKIP() << "long double is not the x87 format here";
  }
};

TEST_F(ExtendedPrecision, LightRampsAndTamrikGreenAreTheFormulasValues) {
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(LightRampLevel(i, 4), ExtendedRamp(i, 4)) << i;
    EXPECT_EQ(LightRampLevel(i, 8), ExtendedRamp(i, 8)) << i;
    EXPECT_EQ(TamrikGreenLevel(i), ExtendedGreen(i)) << i;
  }
}

// The scenes' linear ramps in integers, over the operands they use
// (5 * 2.6 = 13 is the case that a rounding could put below).
TEST_F(ExtendedPrecision, LinearRampsInIntegersAreTheFormulasValues) {
  struct Ramp {
    long double factor;
    int numerator, denominator, count;
  };
  const Ramp ramps[] = {{2.5L, 5, 2, 15}, {1.34L, 134, 100, 48}, {2.6L, 26, 10, 8}, {5.25L, 525, 100, 13},
                        {3.91L, 391, 100, 13}};
  for (const Ramp& ramp : ramps) {
    for (int k = 0; k < ramp.count; ++k) {
      EXPECT_EQ(k * ramp.numerator / ramp.denominator, ExtendedTrunc(k, ramp.factor))
          << static_cast<double>(ramp.factor) << " * " << k;
    }
  }
}

// Every first operand against second operands that include 0 (all squares,
// among them every whole multiple of 7 as the root), the 3-4-5 pairs scaled
// by 7 (roots 35m, exactly 25m after the division) and the extremes.
TEST_F(ExtendedPrecision, BumpCoordinatesAreTheFormulasValues) {
  const int16_t seconds[] = {0, 1, -1, 7, 100, 4681, 32767, -32768};
  for (int a = -32768; a <= 32767; ++a) {
    for (int16_t b : seconds) {
      auto first = static_cast<int16_t>(a);
      ASSERT_EQ(BumpCoordinate(first, b), ExtendedBump(first, b)) << a << ", " << b;
    }
  }
  for (int m = 0; 28 * m <= 32767; ++m) {
    auto a = static_cast<int16_t>(21 * m);
    auto b = static_cast<int16_t>(-28 * m);
    ASSERT_EQ(BumpCoordinate(a, b), ExtendedBump(a, b)) << m;
    ASSERT_EQ(BumpCoordinate(a, b), 25 * m) << m;
  }
}

}  // namespace
