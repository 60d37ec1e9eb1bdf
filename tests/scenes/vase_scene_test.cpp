// The vase scene: its palette, the random rings and their growth, the
// vase's run to the middle.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/random.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "pipeline/object_pose.h"
#include "shell/palettes.h"
#include "shell/shared_buffers.h"

namespace {

// Every test here drives SceneVase through a hook, called with frame 0 after the set-up but before
// the first frame, then once after each frame. The song position controls the length: frozen at 9
// the scene keeps running, and at 11 it comes to its end.
class Vase : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("vase");
  }
};

using Rgb = std::array<uint8_t, 3>;

TEST_F(Vase, PaletteIsUploadedOnceOverAClearedScreen) {
  // A non-zero fill, so that the zeros seen at frame 0 can only come from the scene's own
  // clearing.
  std::memset(Vga.memory, 7, sizeof Vga.memory);
  SongFreezeAt(11, 0);
  RunScene(SceneVase, [&](int frame) {
    if (frame == 0) {
      for (int o = 0; o < 64000; ++o) ASSERT_EQ(Vga.memory[o], 0) << o;
    }
  });
  // Entry k is 4 * k / 3 truncated: 3 gives 4, 4 gives 5 and 47 gives 62.
  const uint8_t blues[48] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13, 14, 16, 17, 18, 20,
                             21, 22, 24, 25, 26, 28, 29, 30, 32, 33, 34, 36, 37, 38, 40, 41,
                             42, 44, 45, 46, 48, 49, 50, 52, 53, 54, 56, 57, 58, 60, 61, 62};
  for (int k = 0; k < 48; ++k) EXPECT_EQ(DacEntry(k), (Rgb{0, 0, blues[k]})) << k;
  for (int k = 0; k < 16; ++k) EXPECT_EQ(DacEntry(48 + k), (Rgb{0, static_cast<uint8_t>(4 * k), 63}));
  // The blue goes on from the 42 that the ramp before it reaches (6 * 7), adding 21 * k / 8
  // truncated: k = 3 adds 7 and gives 49.
  const uint8_t pinkBlues[8] = {42, 44, 47, 49, 52, 55, 57, 60};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(DacEntry(64 + k), (Rgb{static_cast<uint8_t>(8 * k), 0, static_cast<uint8_t>(6 * k)}));
    EXPECT_EQ(DacEntry(72 + k), (Rgb{63, static_cast<uint8_t>(8 * k), pinkBlues[k]})) << 72 + k;
  }
  for (int i = 80; i < 256; ++i) EXPECT_EQ(DacEntry(i), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(std::memcmp(Vga.dac, BasePalette, 768), 0);
}

// 400, 395, ..., 165, 160 after 48 frames, then it stays.
TEST_F(Vase, SlidesInByFivePixelsAFrame) {
  SongFreezeAt(9, 0);
  std::vector<int> centres;
  RunScene(SceneVase, [&](int frame) {
    centres.push_back(CenterX);
    // The run needs more than the 48 steps of (400 - 160) / 5, so that the frames at rest are
    // checked too.
    if (frame == 55) SongFreezeAt(11, 0);
  });
  for (size_t k = 0; k < centres.size(); ++k) {
    int expected = 400 - 5 * static_cast<int>(k);
    EXPECT_EQ(centres[k], expected > 160 ? expected : 160) << "after frame " << k;
  }
  EXPECT_EQ(centres[48], 160);
}

// The set-up draws every ring's x, y, radius (0-62) and speed (1-3) in turn.
TEST_F(Vase, RingsStartFromTheGeneratorInOrder) {
  // Has to be read before RunScene, since the set-up draws from the same generator.
  uint64_t stateBefore = RandomState;
  SongFreezeAt(11, 0);
  RunScene(SceneVase, [&](int frame) {
    if (frame != 0) return;
    uint64_t after = RandomState;
    // Rewinds the generator to replay the set-up's draws. Each Random call moves the state on, so
    // these must keep the scene's order; ending at the same state also leaves the scene's later
    // draws undisturbed.
    RandomState = stateBefore;
    for (int i = 0; i < kRingCount; ++i) {
      EXPECT_EQ(RingX[i], Random(320));
      EXPECT_EQ(RingY[i], Random(200));
      EXPECT_EQ(RingRadius[i], Random(63));
      EXPECT_EQ(RingSpeed[i], Random(3) + 1);
    }
    EXPECT_EQ(RandomState, after) << "nothing else drawn";
  });
}

// The growth is looked up with speed - 1, as speeds start at 1.
struct GrowthCase {
  uint16_t ticks3;
  int growth[3];  // per frame at speeds 1, 2, 3
};

class RingGrowth : public Vase, public testing::WithParamInterface<GrowthCase> {};

// (FrameStepHalf * speed) >> 2 per frame, truncated each frame; a ring above
// 63 starts anew at radius 0 and is drawn there on the next frame.
TEST_P(RingGrowth, GrowsByTheTruncatedStepAndRespawnsPast63) {
  ForceFrameTicks(GetParam().ticks3, 12);
  SongFreezeAt(9, 0);
  // The rings as the previous hook call saw them. Frame 0 only fills these, because there is
  // nothing to compare yet.
  std::array<int16_t, kRingCount> radius{}, x{}, y{}, speed{};
  std::vector<int> bornLastFrame;
  int respawns = 0;
  bool saw63 = false;
  RunScene(SceneVase, [&](int frame) {
    if (frame == 120) SongFreezeAt(11, 0);
    if (frame > 0) {
      for (int i : bornLastFrame) {
        // Drawn at radius 0 into Texture256 by this frame, then blurred.
        if (x[static_cast<size_t>(i)] >= 319 || y[static_cast<size_t>(i)] >= 199) continue;
        // Rings in the last column or row were skipped above: the pixel to the right would fall in
        // the next row, and the one below outside the 200 rows.
        int o = 320 * y[static_cast<size_t>(i)] + x[static_cast<size_t>(i)];
        EXPECT_GE(Texture256[o + 1], 13) << "ring " << i;
        EXPECT_GE(Texture256[o + 320], 13) << "ring " << i;
      }
      bornLastFrame.clear();
      for (int i = 0; i < kRingCount; ++i) {
        auto k = static_cast<size_t>(i);
        // Uses the speed from before the frame, since a respawn draws a new one.
        int grown = radius[k] + GetParam().growth[speed[k] - 1];
        if (grown > 63) {
          ++respawns;
          bornLastFrame.push_back(i);
          EXPECT_EQ(RingRadius[i], 0);
          EXPECT_LT(RingX[i], 320);
          EXPECT_LT(RingY[i], 200);
          EXPECT_GE(RingSpeed[i], 1);
          EXPECT_LE(RingSpeed[i], 3);
        } else {
          EXPECT_EQ(RingRadius[i], grown) << "ring " << i << " frame " << frame;
          EXPECT_EQ(RingX[i], x[k]);
          EXPECT_EQ(RingSpeed[i], speed[k]);
        }
        // Only a radius above 63 respawns: 62 growing by 1 stays at 63, and the next step to 64
        // starts the ring anew.
        if (RingRadius[i] == 63) saw63 = true;
      }
    }
    // Comes last, because the checks above still need the old values, including where last frame's
    // newborn rings lay.
    for (int i = 0; i < kRingCount; ++i) {
      auto k = static_cast<size_t>(i);
      radius[k] = RingRadius[i];
      x[k] = RingX[i];
      y[k] = RingY[i];
      speed[k] = RingSpeed[i];
    }
  });
  // Without enough respawns the checks on newborn rings would pass without testing much.
  EXPECT_GT(respawns, 50);
  EXPECT_TRUE(saw63) << "a radius of exactly 63 is kept for a frame";
}

// With FrameStepHalf 3, speeds 1 to 3 give 3 >> 2 = 0, 6 >> 2 = 1 and 9 >> 2 = 2, so the slowest
// rings stand still; with 4 the growth equals the speed.
INSTANTIATE_TEST_SUITE_P(FrameSteps, RingGrowth,
                         testing::Values(GrowthCase{6, {0, 1, 2}},    // FrameStepHalf 3
                                         GrowthCase{9, {1, 2, 3}}));  // FrameStepHalf 4

}  // namespace
