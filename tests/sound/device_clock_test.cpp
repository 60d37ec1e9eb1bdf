// The device clock that paces the native tick source.
#include <gtest/gtest.h>

#include "sound/device_clock.h"

namespace {

constexpr uint64_t kMs = 1'000'000;

TEST(DeviceClockTest, MeasuresADeviceThatRunsFastAndFollowsIt) {
  // The dummy driver takes 1024 frames every 21 ms: 48762 frames a second.
  DeviceClock clock(48000);
  EXPECT_FALSE(clock.Started());
  EXPECT_EQ(clock.HeardFrames(5 * kMs), 0);
  uint64_t now = 0;
  for (int request = 0; request < 50; ++request, now += 21 * kMs) clock.NoteRequest(1024, now);
  now -= 21 * kMs;  // the moment of the last request
  EXPECT_NEAR(clock.Rate(), 1024.0 / 0.021, 1.0);
  // At the last request the device starts its last buffer: 49 played.
  EXPECT_EQ(clock.HeardFrames(now), 49 * 1024);
  // Half-way through the buffer, half of it heard: no jump at the next request.
  EXPECT_NEAR(static_cast<double>(clock.HeardFrames(now + 21 * kMs / 2)), 49 * 1024 + 512, 1.0);
  EXPECT_NEAR(static_cast<double>(clock.HeardFrames(now + 21 * kMs)), 50 * 1024, 1.0);
  uint64_t when = clock.TimeWhenHeard(49 * 1024 + 256, now);
  EXPECT_NEAR(static_cast<double>(when - now), 21.0 * kMs / 4, 0.01 * kMs);
  EXPECT_EQ(clock.TimeWhenHeard(10, now + kMs), now + kMs);  // already heard: now
}

TEST(DeviceClockTest, UsesTheNominalRateUntilItHasMeasuredAndForWildFigures) {
  DeviceClock clock(48000);
  clock.NoteRequest(1024, 0);
  clock.NoteRequest(1024, 21 * kMs);
  EXPECT_EQ(clock.Rate(), 48000.0);  // under 100 ms of history
  DeviceClock stalled(48000);
  stalled.NoteRequest(1024, 0);
  stalled.NoteRequest(1024, 2000 * kMs);  // the process was stopped for two seconds
  EXPECT_EQ(stalled.Rate(), 48000.0);
}

TEST(DeviceClockTest, AShiftSkipsThePausedTime) {
  DeviceClock clock(48000);
  uint64_t now = 0;
  for (int request = 0; request < 20; ++request, now += 21 * kMs) clock.NoteRequest(1024, now);
  now -= 21 * kMs;
  const uint64_t pausedAt = now + 10 * kMs;
  const int64_t heardAtPause = clock.HeardFrames(pausedAt);
  const double rate = clock.Rate();
  const uint64_t nextBufferHeard = clock.TimeWhenHeard(heardAtPause + 1024, pausedAt);
  clock.Shift(3000 * kMs);
  // Three seconds later the device is where it was when it was held.
  EXPECT_EQ(clock.HeardFrames(pausedAt + 3000 * kMs), heardAtPause);
  EXPECT_EQ(clock.Rate(), rate);
  EXPECT_EQ(clock.TimeWhenHeard(heardAtPause + 1024, pausedAt + 3000 * kMs), nextBufferHeard + 3000 * kMs);
}

}  // namespace
