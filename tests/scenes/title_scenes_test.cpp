// The title scenes: the fade by the frame steps, the ramp, horblin's wait
// for position 1, the cue.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"

namespace {

class TitleScenes : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("oxlin");
    ParkMesh("horblin");
  }
};

// The ramp entry i (red 4i, blue 3i) at a fade level.
std::array<uint8_t, 3> FadedRamp(int i, int level) {
  return {static_cast<uint8_t>((4 * i * level) >> 6), 0, static_cast<uint8_t>((3 * i * level) >> 6)};
}

struct FadeCase {
  uint16_t ticks3;     // TickAccum3 each frame takes
  int step;            // the FrameStepHalf that gives
  int fullAtFrame;     // frame whose level is exactly 64 (0: none)
  int blackFromFrame;  // first frame whose level is 0
};

class TitleFade : public TitleScenes, public testing::WithParamInterface<FadeCase> {};

// The level falls by FrameStepHalf per frame and stops at exactly 0, never
// wrapping; the palette follows it from 64 down, each frame's level in its
// own upload.
TEST_P(TitleFade, LevelsAndUploadedPalette) {
  const FadeCase& c = GetParam();
  ForceFrameTicks(c.ticks3, 12);
  SongPlayFrom(0, 0);
  std::vector<int> levels;
  int frames = RunScene(SceneOxlin, [&](int frame) {
    if (frame == 0) return;
    levels.push_back(TitleFadeLevel);
    int shown = TitleFadeLevel < 64 ? TitleFadeLevel : 64;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(DacEntry(i), FadedRamp(i, shown)) << frame << " " << i;
    for (int i = 16; i < 256; ++i) ASSERT_EQ(DacEntry(i), (std::array<uint8_t, 3>{0, 0, 0})) << i;
  });
  ASSERT_GT(frames, c.blackFromFrame + 5);
  for (int k = 1; k <= frames; ++k) {
    int expected = 128 - c.step * k;
    EXPECT_EQ(levels[static_cast<size_t>(k - 1)], expected > 0 ? expected : 0) << "frame " << k;
  }
  if (c.fullAtFrame != 0) {
    EXPECT_EQ(levels[static_cast<size_t>(c.fullAtFrame - 1)], 64);
  }
  EXPECT_EQ(levels[static_cast<size_t>(c.blackFromFrame - 1)], 0);
  EXPECT_GT(levels[static_cast<size_t>(c.blackFromFrame - 2)], 0);
  EXPECT_EQ(std::string(CurrentSceneName), "oxlin");
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, TitleFade,
                         testing::Values(FadeCase{9, 4, 16, 32},    // FrameStepHalf 4
                                         FadeCase{6, 3, 0, 43}));   // FrameStepHalf 3

// The cue is tested after the frame: a scene entered past row 28 still draws,
// uploads and presents one frame.
TEST_F(TitleScenes, EnteredPastTheCueShowsExactlyOneFrame) {
  SongFreezeAt(0, 40);
  int frames = RunScene(SceneOxlin);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(DacEntry(15), FadedRamp(15, 64));
  EXPECT_FALSE(ScreenRegionLacks(3, 196, 0, 319, 1, 15)) << "the object was presented";
  EXPECT_TRUE(ScreenRegionLacks(0, 2, 0, 319, 1, 255)) << "rows 0-2 are never written";
}

// The scene returns at the first frame past row 28, with the row its frame sampled.
TEST_F(TitleScenes, ReturnsAtRow29) {
  SongPlayFrom(0, 0);
  RunScene(SceneOxlin);
  EXPECT_EQ(SongPosition, 0);
  EXPECT_EQ(PatternRow, 29);
}

// Horblin keeps the ramp oxlin left and shows nothing before position 1.
TEST_F(TitleScenes, HorblinWaitsForPosition1WithTheOldPicture) {
  for (int i = 0; i < 16; ++i) std::memset(BasePalette + 3 * i, 40 + i, 3);  // not the ramp
  std::memset(Vga.memory, 7, 64000);
  std::vector<uint8_t> dacBefore(Vga.dac, Vga.dac + 768);
  SongPlayFrom(0, 30);
  SongPosition = 0;
  int waits = 0;
  host_.onBoundary = [&] {
    if (SongPosition >= 1) return;
    ++waits;
    ASSERT_EQ(std::vector<uint8_t>(Vga.dac, Vga.dac + 768), dacBefore);
    for (int o = 0; o < 64000; ++o) ASSERT_EQ(Vga.memory[o], 7) << o;
  };
  SceneHorblin();
  host_.onBoundary = nullptr;
  EXPECT_GT(waits, 5) << "two rows of waiting";
  EXPECT_EQ(SongPosition, 1);
  EXPECT_EQ(PatternRow, 29);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BasePalette[3 * i], 40 + i) << "ramp not rebuilt";
  EXPECT_EQ(std::string(CurrentSceneName), "horblin");
}

// Started at position 1 or later, horblin's first NextFrame is its first frame's.
TEST_F(TitleScenes, HorblinAtPosition1StartsAtOnce) {
  for (int i = 0; i < 16; ++i) std::memset(BasePalette + 3 * i, 40 + i, 3);
  SongFreezeAt(1, 0);
  SongPosition = 1;
  std::vector<uint8_t> dacAtFirstBoundary;
  int boundaries = 0;
  host_.onBoundary = [&] {
    if (++boundaries == 2) {
      // Frame 1 has uploaded its palette, still a copy of BasePalette.
      EXPECT_EQ(std::memcmp(Vga.dac, BasePalette, 48), 0);
      SongFreezeAt(1, 29);
    }
  };
  SceneHorblin();
  host_.onBoundary = nullptr;
  EXPECT_EQ(boundaries, 3) << "frames 1 and 2, and the one that sampled row 29";
}

}  // namespace
