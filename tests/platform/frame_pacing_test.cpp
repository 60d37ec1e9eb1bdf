// Present-interval statistics against the frame clock's period.
#include "platform/native/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMs = 1'000'000;

TEST(FramePacing, EvenFramesDeviateByNothing) {
  FramePacing pacing(20 * kMs);
  for (uint64_t i = 0; i < 10; ++i) pacing.Record(5 * kMs + 20 * kMs * i);
  EXPECT_EQ(pacing.Presents(), 10u);
  EXPECT_EQ(pacing.Intervals(), 9u);
  EXPECT_EQ(pacing.MaxDeviationNanoseconds(), 0u);
  EXPECT_DOUBLE_EQ(pacing.MeanIntervalNanoseconds(), 20.0 * kMs);
}

TEST(FramePacing, ARepeatedPictureIsAWholeNumberOfPeriods) {
  FramePacing pacing(20 * kMs);
  pacing.Record(0);
  pacing.Record(40 * kMs);           // one frame not presented: 2 periods, on time
  pacing.Record(40 * kMs + 22'500'000);  // 2.5 ms late
  pacing.Record(40 * kMs + 22'500'000 + 11 * kMs);  // a stutter: 9 ms short of one period
  EXPECT_EQ(pacing.MinIntervalNanoseconds(), 11 * kMs);
  EXPECT_EQ(pacing.MaxIntervalNanoseconds(), 40 * kMs);
  EXPECT_EQ(pacing.MaxDeviationNanoseconds(), 9 * kMs);
  EXPECT_EQ(pacing.IntervalsOffBy(2 * kMs), 2u);
  EXPECT_EQ(pacing.IntervalsOffBy(5 * kMs), 1u);
  EXPECT_DOUBLE_EQ(pacing.MeanDeviationNanoseconds(), (0.0 + 2.5 + 9.0) * kMs / 3);
}

}  // namespace
