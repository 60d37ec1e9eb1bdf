// Division by tabled reciprocals against the processor's own division, for
// every tabled divisor: the dividends where a multiply-and-shift goes wrong
// if it goes wrong at all (0, around multiples of the divisor, the ends of
// the 32-bit range) and random ones. The one-value form, the 16-lane form
// of the wide scan converter, and the span widths' reciprocal form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/cpu_level.h"
#include "pipeline/exact_division.h"
#include "pipeline/wide_triangle_scan.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The dividends tried with divisor d.
std::vector<int32_t> DividendsFor(int32_t d, std::mt19937& random) {
  std::vector<int32_t> n = {0, 1, -1, d - 1, d, d + 1, -(d - 1), -d, -(d + 1), kMin, kMax, kMin + 1};
  const int64_t top = (int64_t{kMax} / d) * d;  // the largest multiple of d in range
  for (int64_t m : {top, top - d, int64_t{-top}, int64_t{-top} + d}) {
    for (int64_t off : {-1, 0, 1}) {
      const int64_t value = m + off;
      if (value >= kMin && value <= kMax) n.push_back(static_cast<int32_t>(value));
    }
  }
  for (int i = 0; i < 40; ++i) n.push_back(static_cast<int32_t>(random()));
  return n;
}

TEST(ExactDivision, EveryTabledDivisorMatchesTruncatingDivision) {
  std::mt19937 random(7);
  for (int32_t d = 1; d <= kReciprocalDivisors; ++d) {
    for (int32_t n : DividendsFor(d, random)) {
      ASSERT_EQ(DivTruncByPositive(n, d), n / d) << n << " / " << d;
    }
  }
}

// The reciprocal form for every span width (d up to 65537), with the same
// dividends: around multiples of d, where a product that came out a little
// low would truncate to one less, and the ends of the range.
TEST(ExactDivision, EverySpanWidthMatchesTruncatingDivisionByReciprocal) {
  std::mt19937 random(9);
  for (int32_t d = 1; d <= kSpanWidths; ++d) {
    const double r = SpanReciprocal(d);
    for (int32_t n : DividendsFor(d, random)) {
      ASSERT_EQ(DivTruncByReciprocal(n, r), n / d) << n << " / " << d;
    }
  }
}

#if OXLIN_HAVE_WIDE_SCAN
// 16 quotients from the wide scan converter's lane division.
OXLIN_WIDE_SCAN_TARGET void DivideLanes(const int32_t* dividends, const int32_t* divisors,
                                        int32_t* quotients) {
  using namespace triangle_scan;
  const __m512i d = _mm512_loadu_si512(divisors);
  _mm512_storeu_si512(quotients, DivTruncLanes(_mm512_loadu_si512(dividends), PrepareDivisors(d)));
}

TEST(ExactDivision, LanesMatchTruncatingDivision) {
  if (ProcessorCpuLevel() < CpuLevel::kAvx512) GTEST_SKIP() << "no AVX-512 on this processor";
  std::mt19937 random(8);
  // Each divisor in one lane, beside random divisors up to 16 (a block that
  // takes its multipliers from the permute alone) or up to 1024 (the gather too).
  for (int32_t d = 1; d <= kReciprocalDivisors; ++d) {
    for (uint32_t spread : {16u, static_cast<uint32_t>(kReciprocalDivisors)}) {
      if (d > static_cast<int32_t>(spread)) continue;
      for (int32_t n : DividendsFor(d, random)) {
        int32_t dividends[16], divisors[16], quotients[16];
        for (int lane = 0; lane < 16; ++lane) {
          divisors[lane] = lane == d % 16 ? d : 1 + static_cast<int32_t>(random() % spread);
          dividends[lane] = lane == d % 16 ? n : static_cast<int32_t>(random());
        }
        DivideLanes(dividends, divisors, quotients);
        for (int lane = 0; lane < 16; ++lane) {
          ASSERT_EQ(quotients[lane], dividends[lane] / divisors[lane])
              << dividends[lane] << " / " << divisors[lane] << " in lane " << lane;
        }
      }
    }
  }
}
#endif

}  // namespace
