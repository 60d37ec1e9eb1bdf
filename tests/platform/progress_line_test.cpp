// The capture's progress words: the time left at the speed so far, and the
// run up to a start part-way.
#include "platform/capture/progress_line.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressText, SaysTheTimeLeftAtTheSpeedSoFar) {
  EXPECT_EQ(ProgressText(60'000'000'000, "vase", 2.0, 136'000'000'000, false),
            "oxlin-capture: 1:00.0 of the show done (vase), 2.0x real time, about 0:38 left");
  EXPECT_EQ(ProgressText(10'000'000'000, "oxlin", 0.5, 136'000'000'000, false),
            "oxlin-capture: 0:10.0 of the show done (oxlin), 0.5x real time, about 4:12 left");
  EXPECT_EQ(ProgressText(10'000'000'000, "oxlin", 0.0, 136'000'000'000, false),
            "oxlin-capture: 0:10.0 of the show done (oxlin), 0.0x real time")
      << "no estimate before any speed is known";
}

TEST(ProgressText, WhileGoingToTheStartSaysSo) {
  EXPECT_EQ(ProgressText(45'000'000'000, "tamrik", 40.0, 136'000'000'000, true),
            "oxlin-capture: going to the start: 0:45.0 of the show (tamrik), 40.0x real time");
}

}  // namespace
