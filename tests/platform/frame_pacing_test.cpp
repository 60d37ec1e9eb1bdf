// Present timing against the frame clock.
#include "platform/native/frame_pacing.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kMs = 1'000'000;

TEST(FramePacing, PresentsAtAConstantLatencyDoNotJitter) {
  FramePacing pacing;
  // The clock's frames: 20, 20, 30 (a frame of three ticks), 40 (a repeat).
  const uint64_t boundaries[] = {20 * kMs, 40 * kMs, 60 * kMs, 90 * kMs, 130 * kMs};
  for (uint64_t boundary : boundaries) pacing.Record(boundary, boundary + 2 * kMs);
  EXPECT_EQ(pacing.Presents(), 5u);
  EXPECT_EQ(pacing.MaxJitterNanoseconds(), 0u);
  EXPECT_EQ(pacing.MaxLatencyNanoseconds(), 2 * kMs);
  EXPECT_EQ(pacing.MinIntervalNanoseconds(), 20 * kMs);
  EXPECT_EQ(pacing.MaxIntervalNanoseconds(), 40 * kMs);
  EXPECT_DOUBLE_EQ(pacing.MeanIntervalNanoseconds(), 110.0 * kMs / 4);
}

TEST(FramePacing, AVaryingLatencyIsJitterInBothIntervals) {
  FramePacing pacing;
  pacing.Record(20 * kMs, 21 * kMs);
  pacing.Record(40 * kMs, 44 * kMs);  // 3 ms later than the one before
  pacing.Record(60 * kMs, 61 * kMs);  // and back: 3 ms early
  pacing.Record(80 * kMs, 81'500'000);  // 0.5 ms
  EXPECT_EQ(pacing.MaxJitterNanoseconds(), 3 * kMs);
  EXPECT_DOUBLE_EQ(pacing.MeanJitterNanoseconds(), (3.0 + 3.0 + 0.5) * kMs / 3);
  EXPECT_EQ(pacing.IntervalsJitteringBy(2 * kMs), 2u);
  EXPECT_EQ(pacing.IntervalsJitteringBy(500'000), 3u);
  EXPECT_EQ(pacing.MaxLatencyNanoseconds(), 4 * kMs);
  EXPECT_DOUBLE_EQ(pacing.MeanLatencyNanoseconds(), (1.0 + 4.0 + 1.0 + 1.5) * kMs / 4);
}

}  // namespace
