// The sphere finale: texture coordinates, palettes, the flight of the
// sphere, the captions, the black last column, the beat flash and the fade
// of picture and tunnel by the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "effects/tunnel_layers.h"
#include "pipeline/object_pose.h"
#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/shared_buffers.h"
#include "volume_recorder.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

class Sphere : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("sphere");
  }
};

// Distances from (-125, 125) in the x-z and y-z planes, over 1.4.
TEST_F(Sphere, TextureCoordinatesSpanTheBumpMap) {
  SongFreezeAt(27, 30);
  RunScene(SceneSphere);
  int32_t low = 1000, high = -1000;
  for (int i = 1; i <= 114; ++i) {
    low = std::min({low, TexCoords[i].x, TexCoords[i].y});
    high = std::max({high, TexCoords[i].x, TexCoords[i].y});
  }
  EXPECT_EQ(low, 37);
  EXPECT_EQ(high, 215);
  EXPECT_EQ(TexCoords[1].x, 126) << "the pole (0, -125, 0): sqrt(125^2 + 125^2) / 1.4";
  EXPECT_EQ(TexCoords[1].y, 89) << "sqrt(0 + 125^2) / 1.4";
  // Vertex 2, (0, -115, 48): z + mz = -77, with the plus.
  EXPECT_EQ(TexCoords[2].x, 104) << "sqrt(125^2 + 77^2) / 1.4";
  EXPECT_EQ(TexCoords[2].y, 55) << "sqrt(10^2 + 77^2) / 1.4";
}

TEST_F(Sphere, PalettesForTunnelShadingAndCaptions) {
  SongFreezeAt(18, 0);
  RunScene(SceneSphere, [&](int frame) {
    if (frame != 0) return;
    SongFreezeAt(27, 30);
    for (int i = 0; i < 768; ++i) {
      ASSERT_EQ(ShownPalette[i], BasePalette[i]);
      ASSERT_EQ(SparePalette[i], std::min(63, 2 * BasePalette[i])) << i;
    }
  });
  for (int layerB = 0; layerB < 8; ++layerB) {
    for (int layerA = 0; layerA < 8; ++layerA) {
      Rgb expected{static_cast<uint8_t>(9 * layerB), 0, static_cast<uint8_t>(std::min(63, 9 * layerA + 6 * layerB))};
      EXPECT_EQ(PaletteEntry(BasePalette, 8 * layerB + layerA), expected);
    }
  }
  const uint8_t greens[13] = {0, 5, 10, 15, 21, 26, 31, 36, 42, 47, 52, 57, 63};
  const uint8_t blues[13] = {0, 3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 46};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(PaletteEntry(BasePalette, 128 + i), (Rgb{0, greens[i], blues[i]})) << 128 + i;
  for (int i = 0; i < 8; ++i) {
    auto grey = static_cast<uint8_t>(8 * i);
    EXPECT_EQ(PaletteEntry(BasePalette, 144 + i), (Rgb{grey, grey, grey}));
  }
  for (int i : {64, 100, 127, 141, 142, 143, 152, 200, 255}) EXPECT_EQ(PaletteEntry(BasePalette, i), (Rgb{0, 0, 0})) << i;
}

// Tunnel only before position 20, though the angles turn from the first
// frame; then the sphere closes in to 500.
TEST_F(Sphere, SphereFliesInFromPosition20) {
  ForceFrameTicks(6, 8);  // FrameStepDouble 12
  SongFreezeAt(19, 0);
  std::vector<int> distances;
  RunScene(SceneSphere, [&](int frame) {
    if (frame == 1) {
      EXPECT_EQ(AngleA, 490 + 6);
      EXPECT_EQ(AngleB, 490 + 12);
      EXPECT_TRUE(ScreenRegionLacks(3, 196, 0, 318, 128, 143)) << "no sphere yet";
    }
    if (frame == 3) SongFreezeAt(20, 0);  // frame 5 on
    if (frame >= 1) distances.push_back(Distance);
    if (frame == 110) SongFreezeAt(27, 30);
  });
  EXPECT_EQ(distances[3], 5000) << "frame 4 still in position 19";
  EXPECT_EQ(distances[4], 5000 - 48);
  EXPECT_EQ(distances[5], 5000 - 96);
  EXPECT_EQ(distances[100], 500);
  EXPECT_FALSE(ScreenRegionLacks(3, 196, 0, 318, 128, 140)) << "the sphere shaded on the screen";
}

struct CaptionCase {
  uint8_t position, row;
  bool bump, rodovu, title;
};

class SphereCaptions : public Sphere, public testing::WithParamInterface<CaptionCase> {};

// Caption pixels are entries 145-150, which nothing else in the scene draws.
TEST_P(SphereCaptions, DrawnByPositionAndRow) {
  const CaptionCase& c = GetParam();
  SongFreezeAt(c.position, c.row);
  RunScene(SceneSphere, [&](int frame) {
    if (frame == 0) SongFreezeAtNextRetraceWait(27, 31);
    if (frame != 1) return;
    EXPECT_EQ(!ScreenRegionLacks(10, 49, 280, 318, 145, 150), c.bump) << "BUMP";
    EXPECT_EQ(!ScreenRegionLacks(51, 90, 97, 230, 145, 150), c.rodovu) << "R O D O V U";
    EXPECT_EQ(!ScreenRegionLacks(111, 150, 15, 318, 145, 150), c.title) << "R O Z E V ...";
  });
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SphereCaptions,
    testing::Values(CaptionCase{21, 3, false, false, false}, CaptionCase{21, 4, true, false, false},
                    CaptionCase{21, 7, true, false, false}, CaptionCase{21, 8, false, false, false},
                    CaptionCase{21, 60, true, false, false}, CaptionCase{20, 4, false, false, false},
                    CaptionCase{22, 5, false, false, false}, CaptionCase{25, 40, false, false, false},
                    CaptionCase{26, 31, false, true, false}, CaptionCase{26, 32, false, true, true},
                    CaptionCase{27, 0, false, true, true}));

// The right-hand column is black in every presented frame.
TEST_F(Sphere, LastColumnIsBlack) {
  SongPlayFrom(19, 60);
  int frames = RunScene(SceneSphere, [&](int frame) {
    if (frame == 60) SongFreezeAt(27, 30);
    if (frame == 0) return;
    for (int y = 3; y <= 196; ++y) ASSERT_EQ(Vga.memory[320 * y + 319], 0) << "frame " << frame << " row " << y;
    ASSERT_FALSE(ScreenRegionLacks(3, 196, 318, 318, 1, 255)) << "the tunnel reaches column 318";
  });
  EXPECT_GT(frames, 60);
}

// The beat palette is the bright one until position 24, where the flash
// level drops to 32 at once (half the fade level caps it) and the two
// palettes become equal; the sphere starts to sink.
TEST_F(Sphere, FlashEndsAtPosition24) {
  ForceFrameTicks(6, 8);  // FrameStepDouble 12: the sphere sinks 1 row a frame
  SongFreezeAt(23, 0);
  RunScene(SceneSphere, [&](int frame) {
    if (frame == 1) {
      EXPECT_EQ(SphereFlashLevel, 64);
      EXPECT_EQ(std::memcmp(Vga.dac, SparePalette, 768), 0) << "row 0: the beat palette";
      EXPECT_EQ(SparePalette[3 * 140 + 1], 63) << "twice 63, limited";
      SongFreezeAt(24, 1);  // frame 3 on
    }
    if (frame == 3) {
      EXPECT_EQ(SphereFlashLevel, 32);
      EXPECT_EQ(CenterY, 101);
      EXPECT_EQ(std::memcmp(SparePalette, ShownPalette, 768), 0);
      EXPECT_EQ(std::memcmp(Vga.dac, ShownPalette, 768), 0) << "row 1: the normal palette";
    }
    if (frame == 4) SongFreezeAt(27, 30);
  });
}

// Position 27: the fade level is 63 - 2 * row, down to 3 at row 30, the music
// volume half of it (31, 30, ..., 1), and the palettes follow one frame late;
// the tunnel slows to a standstill and stays there (its unsigned step stops
// at 0 instead of wrapping round).
TEST_F(Sphere, PictureFadesWithTheRowAndTheTunnelStops) {
  ForceFrameTicks(12, 16);  // FrameStepDouble 24: the step falls by 12 a frame
  constexpr int kFramesPerRow = 3;
  auto rowOf = [](int frame) { return static_cast<uint8_t>((frame - 1) / kFramesPerRow); };
  SongFreezeAt(27, 0);
  RecordedMasterVolumes.clear();
  std::vector<uint8_t> shownBefore, spareBefore;
  int framesStopped = 0;
  int frames = RunScene(SceneSphere, [&](int frame) {
    SongFreezeAtNextRetraceWait(27, rowOf(frame + 2));
    if (frame >= 1) {
      int row = rowOf(frame);
      const std::vector<uint8_t>& uploaded = row % 4 == 0 ? spareBefore : shownBefore;
      ASSERT_EQ(std::memcmp(Vga.dac, uploaded.data(), 768), 0) << "frame " << frame;
      ASSERT_EQ(SphereFadeLevel, 63 - 2 * row) << "frame " << frame;
      for (int i = 0; i < 768; ++i) ASSERT_EQ(ShownPalette[i], (BasePalette[i] * SphereFadeLevel) >> 6);
      ASSERT_EQ(TunnelShiftStep, std::max(0, 512 - 12 * frame)) << "frame " << frame;
      if (TunnelShiftStep == 0) ++framesStopped;
    }
    shownBefore.assign(ShownPalette, ShownPalette + 768);
    spareBefore.assign(SparePalette, SparePalette + 768);
  });
  EXPECT_EQ(frames, 30 * kFramesPerRow + 1) << "returns on the first frame of row 30";
  EXPECT_EQ(SphereFadeLevel, 3);
  EXPECT_EQ(SphereFlashLevel, 2) << "half the fade level of the frame before (5)";
  EXPECT_GT(framesStopped, 40);
  EXPECT_EQ(TunnelShiftStep, 0);
  std::vector<int> volumes;
  for (int frame = 1; frame <= frames; ++frame) volumes.push_back(31 - rowOf(frame));
  EXPECT_EQ(RecordedMasterVolumes, volumes) << "one volume per frame, by the row";
  EXPECT_EQ(RecordedMasterVolumes.back(), 1);
}

// Before position 27 the finale leaves the volume alone.
TEST_F(Sphere, VolumeUntouchedBeforePosition27) {
  SongFreezeAt(26, 40);
  RecordedMasterVolumes.clear();
  RunScene(SceneSphere, [&](int frame) {
    if (frame == 5) SongFreezeAtNextRetraceWait(27, 30);
  });
  EXPECT_EQ(RecordedMasterVolumes, (std::vector<int>{1})) << "only the last frame's, at row 30";
}

}  // namespace
