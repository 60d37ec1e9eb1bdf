// The player's gain and mute after the mixer.
#include "sound/output_controls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class OutputControlsTest : public testing::Test {
 protected:
  // Gain, mute and pause outlive a test, so they go back to neutral here, even after a failed
  // check.
  void TearDown() override {
    SetOutputGainPercent(100);
    SetOutputMuted(false);
    SetOutputPaused(false);
  }
};

TEST_F(OutputControlsTest, GainScalesSaturatesAndMutes) {
  struct Case {
    int gain;
    bool muted;
    std::vector<int16_t> expected;
  };
  const std::vector<int16_t> input = {0, 1, -1, 1000, -1000, 30000, -30000, 32767, -32768};
  // Scaling drops the fraction towards zero: at 50 %, -1 becomes 0 and 32767 becomes 16383. At 200
  // %, 30000 would be 60000 and is held at 32767, and -30000 is held at -32768.
  const Case cases[] = {
      {100, false, input},  // untouched, bit for bit
      {50, false, {0, 0, 0, 500, -500, 15000, -15000, 16383, -16384}},
      {200, false, {0, 2, -2, 2000, -2000, 32767, -32768, 32767, -32768}},
      {0, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {100, true, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SetOutputGainPercent(c.gain);
    SetOutputMuted(c.muted);
    // The gain is applied in place, so each case needs its own copy of the input.
    std::vector<int16_t> samples = input;
    bool changed = ApplyOutputGain(samples.data(), static_cast<int>(samples.size()));
    EXPECT_EQ(samples, c.expected) << "gain " << c.gain << " muted " << c.muted;
    EXPECT_EQ(changed, c.gain != 100 || c.muted);
  }
}

TEST_F(OutputControlsTest, GainStaysWithinItsRange) {
  // Values outside the range are moved to the nearest end, not ignored: -30 reads back as 0.
  SetOutputGainPercent(-30);
  EXPECT_EQ(OutputGainPercent(), 0);
  SetOutputGainPercent(kOutputGainMaxPercent + 50);
  EXPECT_EQ(OutputGainPercent(), kOutputGainMaxPercent);
}

}  // namespace
