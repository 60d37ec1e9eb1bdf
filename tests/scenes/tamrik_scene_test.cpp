// The tamrik scene: its palette table, the pulse of zoom and brightness, the
// final fade, and the object's slide by the timer ticks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "effects/zoomer.h"
#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/palettes.h"
#include "shell/shared_buffers.h"

namespace {

class Tamrik : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("tamrik");
  }
};

using Rgb = std::array<uint8_t, 3>;

// Entries 64-95 as the scene's formulas give them.
constexpr Rgb kLightMapEntries[32] = {
    {0, 0, 0},    {0, 0, 4},    {0, 0, 8},    {0, 0, 12},   {0, 0, 14},   {0, 0, 15},
    {0, 0, 13},   {0, 0, 11},   {0, 0, 10},   {0, 0, 8},    {0, 0, 7},    {0, 0, 7},
    {0, 0, 9},    {0, 0, 13},   {0, 0, 20},   {0, 0, 27},   {0, 0, 35},   {3, 6, 42},
    {6, 12, 49},  {9, 18, 56},  {12, 24, 60}, {14, 29, 62}, {17, 35, 62}, {19, 39, 61},
    {22, 44, 59}, {24, 48, 58}, {26, 52, 56}, {27, 55, 54}, {29, 58, 55}, {30, 60, 57},
    {30, 61, 61}, {31, 62, 63}};

// Entry i of the uploaded palette at a brightness level: entries 0-127
// scaled and limited to 63, 128-255 the set-up copy (black).
Rgb ShownAt(int i, int level) {
  Rgb entry = PaletteEntry(BasePalette, i);
  if (i >= 128) return entry;
  for (uint8_t& component : entry) {
    int scaled = (component * level) >> 6;
    component = static_cast<uint8_t>(scaled > 63 ? 63 : scaled);
  }
  return entry;
}

void ExpectDacAtLevel(int level, int frame) {
  for (int i = 0; i < 256; ++i) ASSERT_EQ(DacEntry(i), ShownAt(i, level)) << "frame " << frame << " entry " << i;
}

// Video memory rows 4-195 are DrawZoom(z) of the ScreenBuffer on hand.
void ExpectScreenZoomedBy(uint16_t z, int frame) {
  std::vector<uint8_t> shown(Vga.memory, Vga.memory + 64000);
  DrawZoom(z);
  EXPECT_EQ(std::memcmp(shown.data(), Vga.memory, 64000), 0) << "frame " << frame << " zoom " << z;
  std::memcpy(Vga.memory, shown.data(), 64000);
}

TEST_F(Tamrik, PaletteFollowsTheFormulasInExtendedPrecision) {
  SongFreezeAt(6, 62);
  RunScene(SceneTamrik);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(PaletteEntry(BasePalette, i), (Rgb{static_cast<uint8_t>(i), 0, static_cast<uint8_t>(i / 2)})) << i;
  }
  for (int i = 0; i < 32; ++i) EXPECT_EQ(PaletteEntry(BasePalette, 64 + i), kLightMapEntries[i]) << 64 + i;
  for (int i = 96; i < 256; ++i) EXPECT_EQ(PaletteEntry(BasePalette, i), (Rgb{0, 0, 0})) << i;
}

// FrameStep 9: three frames in row 0 restart the pulse on every frame; from
// the first frame of row 1 the zoom eases out 82, 100, ..., 244, then 256,
// and the palette, one frame late, runs 119, 110, ..., 65, then 64.
TEST_F(Tamrik, PulseEasesOutByTheFrameStep) {
  ForceFrameTicks(9, 12);
  SongFreezeAt(2, 0);
  int checked = 0;
  RunScene(SceneTamrik, [&](int frame) {
    if (frame == 2) SongFreezeAt(2, 1);    // frame 4 is the first of row 1
    if (frame == 16) SongFreezeAt(6, 62);  // ends after frame 17
    if (frame == 1) {
      ExpectScreenZoomedBy(64, frame);
      ExpectDacAtLevel(64, frame);  // the set-up copy of BasePalette
    } else if (frame == 2 || frame == 3) {
      ExpectScreenZoomedBy(64, frame);
      ExpectDacAtLevel(119, frame);
    } else if (frame >= 4 && frame <= 17) {
      int m = frame - 4;
      int zoom = 82 + 18 * m;
      int level = 119 - 9 * m;
      ExpectScreenZoomedBy(static_cast<uint16_t>(zoom < 256 ? zoom : 256), frame);
      ExpectDacAtLevel(level > 64 ? level : 64, frame);
      ++checked;
    }
  });
  EXPECT_EQ(checked, 14);
}

// In rows 32-61 of position 6: down by FrameStep + FrameStepHalf (13) while
// above 64, by FrameStepHalf - 1 (3) below it, and to rest at 1, at which
// every entry is black.
TEST_F(Tamrik, FinalFadeStopsAtOne) {
  ForceFrameTicks(9, 12);
  SongFreezeAt(6, 32);
  std::vector<int> levels;
  RunScene(SceneTamrik, [&](int frame) {
    if (frame == 0) SongFreezeAt(6, 33);
    if (frame == 40) SongFreezeAt(6, 62);
    if (frame >= 1) levels.push_back(TamrikLevel);
  });
  std::vector<int> expected = {115, 102, 89, 76, 63};
  for (int level = 60; level >= 3; level -= 3) expected.push_back(level);
  while (expected.size() < levels.size()) expected.push_back(1);
  EXPECT_EQ(levels, expected);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(DacEntry(i), (Rgb{0, 0, 0})) << i;
}

// One model unit per timer tick, whatever the frames took.
TEST_F(Tamrik, ObjectSlidesOneUnitPerTick) {
  std::vector<int32_t> startX;
  for (int i = 1; i <= 104; ++i) startX.push_back(Vertices[i].x);  // the parked mesh
  SongPlayFrom(6, 58);
  uint64_t ticksAtLastFrame = 0;
  int frames = RunScene(SceneTamrik, [&](int) { ticksAtLastFrame = host_.TicksFired(); });
  ASSERT_GT(frames, 10);
  ASSERT_GT(ticksAtLastFrame, static_cast<uint64_t>(frames)) << "more than one tick per frame";
  for (int i = 1; i <= 104; ++i) {
    EXPECT_EQ(Vertices[i].x, startX[static_cast<size_t>(i - 1)] + 600 - static_cast<int32_t>(ticksAtLastFrame)) << i;
  }
}

}  // namespace
