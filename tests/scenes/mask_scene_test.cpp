// The mask scene: its palettes, the 200-row display given back, the backdrop
// before the first frame, the rise, and the flash by the row.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "pipeline/object_pose.h"
#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

class Mask : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("mask");
    SetScanLineRepeat(5);  // as the tunnel scene leaves the display
  }
};

// Entries 64-95: red, then green = blue.
constexpr uint8_t kLightMap[32][2] = {
    {0, 0},   {0, 8},   {0, 12},  {0, 9},   {0, 2},   {0, 0},   {0, 0},   {0, 0},
    {0, 10},  {0, 20},  {0, 27},  {0, 26},  {0, 21},  {0, 16},  {0, 16},  {0, 23},
    {0, 35},  {0, 46},  {2, 53},  {5, 53},  {7, 48},  {10, 43}, {12, 42}, {15, 49},
    {17, 59}, {20, 63}, {22, 63}, {25, 63}, {27, 63}, {30, 60}, {32, 57}, {35, 61}};

TEST_F(Mask, PalettesFollowTheFormulas) {
  std::memset(ShownPalette + 384, 9, 384);
  SongFreezeAt(18, 0);
  RunScene(SceneMask);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(PaletteEntry(BasePalette, i), (Rgb{static_cast<uint8_t>(i / 2), 0, static_cast<uint8_t>(i)}));
  }
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(PaletteEntry(BasePalette, 64 + i), (Rgb{kLightMap[i][0], kLightMap[i][1], kLightMap[i][1]})) << 64 + i;
  }
  for (int i = 0; i < 384; ++i) {
    int doubled = 2 * BasePalette[i];
    EXPECT_EQ(ShownPalette[i], doubled > 63 ? 63 : doubled) << i;
  }
  for (int i = 288; i < 768; ++i) EXPECT_EQ(BasePalette[i], 0) << "from entry 96 on";
  for (int i = 384; i < 768; ++i) EXPECT_EQ(ShownPalette[i], 9) << "entries 128-255 not written";
}

TEST_F(Mask, BackdropAndBrightPaletteOnTheFullScreenBeforeTheFirstFrame) {
  SongFreezeAt(18, 0);
  RunScene(SceneMask, [&](int frame) {
    if (frame != 0) return;
    EXPECT_EQ(Vga.crtc[9], 0x41) << "two scan lines per row, bits 4-7 kept";
    EXPECT_EQ(VgaVisibleRows(), 200);
    EXPECT_EQ(Vga.miscOutput, 0xE3);
    EXPECT_EQ(std::memcmp(Vga.memory + 960, Texture256 + 960, 62080), 0);
    EXPECT_EQ(std::memcmp(Vga.dac, ShownPalette, 768), 0);
  });
}

// 300, 290, ..., 100 after 20 frames, then it stays.
TEST_F(Mask, RisesTenRowsAFrame) {
  SongFreezeAt(15, 1);
  std::vector<int> centres;
  RunScene(SceneMask, [&](int frame) {
    centres.push_back(CenterY);
    if (frame == 24) SongFreezeAt(18, 0);
  });
  ASSERT_GT(centres.size(), 22u);
  for (size_t k = 0; k < centres.size(); ++k) {
    int expected = 300 - 10 * static_cast<int>(k);
    EXPECT_EQ(centres[k], expected > 100 ? expected : 100) << "after frame " << k;
  }
}

// The pass uploads the bright palette while the row is a multiple of 4 and
// the normal one otherwise; the frame ends with the last of its uploads.
TEST_F(Mask, FlashesOnEveryFourthRow) {
  const uint8_t rows[] = {4, 4, 5, 5, 7, 8, 8, 9};
  SongFreezeAt(15, rows[0]);
  int checked = 0;
  RunScene(SceneMask, [&](int frame) {
    if (frame >= 1 && frame <= 8) {
      const uint8_t* expected = rows[frame - 1] % 4 == 0 ? ShownPalette : BasePalette;
      EXPECT_EQ(std::memcmp(Vga.dac, expected, 768), 0) << "frame " << frame << " row " << int{rows[frame - 1]};
      ++checked;
    }
    // Frame k + 1 is running; its retrace wait hands frame k + 2 its row.
    if (frame + 1 < 8) {
      SongFreezeAtNextRetraceWait(15, rows[frame + 1]);
    } else {
      SongFreezeAtNextRetraceWait(18, 0);
    }
  });
  EXPECT_EQ(checked, 8);
}

}  // namespace
