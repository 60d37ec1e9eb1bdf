// The wall-clock tick source's schedule: a late wake-up loses no tick and
// keeps the ticks on their grid; only a stall past the limit drops the backlog.
#include <gtest/gtest.h>

#include "sound/tick_schedule.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
constexpr uint64_t kStart = 1000 * kMs;

TEST(TickSchedule, RaisesEveryTickALateWakeUpMissedAndStaysOnItsGrid) {
  struct Case {
    uint64_t wake;        // after the start
    uint64_t due;         // ticks raised at that wake-up
    uint64_t next;        // the following deadline, after the start
  };
  const Case cases[] = {
      {5 * kMs, 0, 10 * kMs},                      // early: nothing yet
      {10 * kMs, 1, 20 * kMs},                     // on time
      {10 * kMs + 300'000, 1, 20 * kMs},           // a little late: the grid holds
      {45 * kMs, 4, 50 * kMs},                     // 35 ms late: ticks 10, 20, 30 and 40 ms
      {10 * kMs + 199 * kMs, TickSchedule::kStallTicks, 210 * kMs},  // just within the stall limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wake at +" << c.wake / kMs << " ms");
    TickSchedule schedule(kStart, 10 * kMs);
    EXPECT_EQ(schedule.TakeDue(kStart + c.wake), c.due);
    EXPECT_EQ(schedule.NextDeadline(), kStart + c.next);
    EXPECT_EQ(schedule.Dropped(), 0u);
  }
}

TEST(TickSchedule, AcrossManyLateWakeUpsEveryTickIsRaisedOnce) {
  TickSchedule schedule(kStart, 10 * kMs);
  uint64_t raised = 0;
  // Wake-ups 7 to 60 ms apart, each late by up to tens of milliseconds.
  uint64_t now = kStart;
  for (int k = 0; k < 500; ++k) {
    now += (7 + static_cast<uint64_t>(k * 37 % 54)) * kMs;
    raised += schedule.TakeDue(now);
  }
  EXPECT_EQ(raised, (now - kStart) / (10 * kMs));
  EXPECT_EQ(schedule.Dropped(), 0u);
}

TEST(TickSchedule, AfterAStallStartsAgainFromNowInsteadOfABurst) {
  TickSchedule schedule(kStart, 10 * kMs);
  EXPECT_EQ(schedule.TakeDue(kStart + 10 * kMs), 1u);
  // Stopped for five seconds: one tick, the rest dropped, then on a new grid.
  uint64_t resumed = kStart + 5010 * kMs + 3 * kMs;
  EXPECT_EQ(schedule.TakeDue(resumed), 1u);
  EXPECT_EQ(schedule.Dropped(), 499u);
  EXPECT_EQ(schedule.NextDeadline(), resumed + 10 * kMs);
  EXPECT_EQ(schedule.TakeDue(resumed + 10 * kMs), 1u);
}

}  // namespace
