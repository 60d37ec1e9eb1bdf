// The (time, order position, row) timeline at 10 ms resolution equals
// libopenmpt's, for modules that exercise every effect that moves the song.
#include <gtest/gtest.h>

#include <ostream>

#include "mod_builder.h"
#include "openmpt_reference.h"
#include "test_modules.h"

namespace {

struct TimelineCase {
  const char* name;
  std::vector<uint8_t> (*build)();
};

// Names the case in test listings.
void PrintTo(const TimelineCase& c, std::ostream* out) { *out << c.name; }

// Notes on every row so that nothing is silent; `speed` in the first row.
ModBuilder BaseModule(int channels, int patterns, int speed) {
  ModBuilder mod(channels);
  int square = mod.AddSample(SquareWave(32, 4));
  for (int p = 0; p < patterns; ++p) {
    int pattern = mod.AddPattern();
    for (int row = 0; row < 64; ++row) mod.SetCell(pattern, row, 0, Note("C-2"), square);
  }
  mod.SetCell(0, 0, 1, 0, 0, 0xF, speed);
  return mod;
}

// Speed and tempo changes, ticks of 10 to 31.25 ms.
std::vector<uint8_t> SpeedAndTempo() {
  ModBuilder mod = BaseModule(4, 2, 4);
  mod.SetCell(0, 8, 1, 0, 0, 0xF, 3);      // speed 3
  mod.SetCell(0, 16, 1, 0, 0, 0xF, 150);   // tempo 150: 16 ms ticks
  mod.SetCell(0, 24, 2, 0, 0, 0xF, 80);    // 31.25 ms ticks
  mod.SetCell(0, 40, 1, 0, 0, 0xF, 7);
  mod.SetCell(1, 0, 1, 0, 0, 0xF, 250);    // 10 ms ticks, one per timer tick
  mod.SetCell(1, 30, 1, 0, 0, 0xF, 1);
  mod.SetCell(1, 50, 1, 0, 0, 0xF, 32);
  mod.SetCell(1, 50, 2, 0, 0, 0xF, 2);
  mod.SetOrders({0, 1, 0});
  return mod.Build();
}

// Dxx in decimal, Bxx, and both on one row.
std::vector<uint8_t> BreaksAndJumps() {
  ModBuilder mod = BaseModule(4, 3, 4);
  mod.SetCell(0, 10, 2, 0, 0, 0xD, 0x12);  // to row 12 of the next position (decimal)
  mod.SetCell(1, 20, 3, 0, 0, 0xB, 3);     // to position 3
  mod.SetCell(2, 5, 1, 0, 0, 0xD, 0x63);   // row 63
  mod.SetCell(0, 40, 1, 0, 0, 0xB, 4);     // jump and break on one row: position 4, row 2
  mod.SetCell(0, 40, 2, 0, 0, 0xD, 0x02);
  mod.SetOrders({0, 1, 2, 2, 1, 2});
  return mod.Build();
}

// E6x loops and EEx delays.
std::vector<uint8_t> LoopsAndDelays() {
  ModBuilder mod = BaseModule(4, 2, 3);
  mod.SetCell(0, 4, 1, 0, 0, 0xE, 0x60);   // loop from row 4 ...
  mod.SetCell(0, 9, 1, 0, 0, 0xE, 0x62);   // ... twice more
  mod.SetCell(0, 20, 2, 0, 0, 0xE, 0xE3);  // row 20 lasts four rows
  mod.SetCell(0, 30, 3, 0, 0, 0xE, 0x61);  // loop from the pattern's start once (no E60 yet on ch 3)
  mod.SetCell(1, 2, 2, 0, 0, 0xE, 0xE1);
  mod.SetCell(1, 10, 3, 0, 0, 0xE, 0x60);
  mod.SetCell(1, 12, 3, 0, 0, 0xE, 0x63);
  mod.SetOrders({0, 1});
  return mod.Build();
}

// Eight channels with note delays, a cut and a break.
std::vector<uint8_t> EightChannelsWithNoteDelays() {
  ModBuilder mod = BaseModule(8, 2, 5);
  mod.SetCell(0, 3, 5, Note("E-2"), 1, 0xE, 0xD2);
  mod.SetCell(0, 6, 7, 0, 0, 0xE, 0xC1);
  mod.SetCell(1, 33, 6, 0, 0, 0xD, 0x00);
  mod.SetOrders({0, 1, 1});
  return mod.Build();
}

class TimelineTest : public testing::TestWithParam<TimelineCase> {};

TEST_P(TimelineTest, EqualsLibopenmptTickForTick) {
  std::vector<uint8_t> bytes = GetParam().build();
  std::vector<TimelinePoint> reference = OpenmptTimeline(bytes);
  ASSERT_GT(reference.size(), 100u);
  std::vector<TimelinePoint> ours = OurTimeline(bytes, reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    ASSERT_EQ(ours[i], reference[i]) << "at " << (i + 1) * 10 << " ms: ours " << ours[i].order << "/" << ours[i].row
                                     << ", libopenmpt " << reference[i].order << "/" << reference[i].row;
  }
}

INSTANTIATE_TEST_SUITE_P(Modules, TimelineTest,
                         testing::Values(TimelineCase{"SpeedAndTempo", SpeedAndTempo},
                                         TimelineCase{"BreaksAndJumps", BreaksAndJumps},
                                         TimelineCase{"LoopsAndDelays", LoopsAndDelays},
                                         TimelineCase{"EightChannelsWithNoteDelays", EightChannelsWithNoteDelays},
                                         TimelineCase{"ShowModule", ShowModule}),
                         [](const testing::TestParamInfo<TimelineCase>& param) { return param.param.name; });

}  // namespace
