// The tunnel scene: the 80-row display, its palettes, the fade from white,
// the greeting beats with their flashes and texts, the final fade and its cue.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "data/embedded_data.h"
#include "effects/text.h"
#include "effects/tunnel_layers.h"
#include "platform/vga.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/shared_buffers.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// What each frame showed, as the hook after it saw it.
struct TunnelFrame {
  uint8_t position, row;  // sampled by the frame's NextFrame
  uint16_t greeting;      // counter after the frame
  int16_t fade;           // fade level after the frame
  bool dacIsFlash;        // the DAC holds BasePalette
  bool dacUnchanged;      // no upload on this frame
};

class Tunnel : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    TunnelShiftU = 0;  // as the show leaves them for this scene
    TunnelShiftV = 0;
    std::memset(Vga.memory, 7, sizeof Vga.memory);
  }

  // Runs the scene from (11, 56) on the module's timeline and records every frame.
  std::vector<TunnelFrame> RunGreetings(const std::function<void(int)>& alsoAfterFrame = nullptr) {
    SongPlayFrom(11, 56);
    std::vector<TunnelFrame> frames;
    std::vector<uint8_t> lastDac(Vga.dac, Vga.dac + 768);
    uint8_t position = 11, row = 56;
    auto run = [&](int frame) {
      if (frame > 0) {
        frames.push_back({position, row, GreetingCounter, TunnelFadeLevel,
                          std::memcmp(Vga.dac, BasePalette, 768) == 0,
                          std::memcmp(Vga.dac, lastDac.data(), 768) == 0});
      }
      lastDac.assign(Vga.dac, Vga.dac + 768);
      position = SongPosition;  // what the next frame sampled
      row = PatternRow;
      if (alsoAfterFrame) alsoAfterFrame(frame);
    };
    RunScene(SceneTunnel, run);
    return frames;
  }
};

TEST_F(Tunnel, ShowsEightyRowsOfFiveScanLinesOverAWhiteStart) {
  SongFreezeAt(11, 1);
  RunScene(SceneTunnel, [&](int frame) {
    if (frame != 0) return;
    GreetingCounter = 45;  // straight to the final fade
    for (int i = 0; i < 768; ++i) ASSERT_EQ(Vga.dac[i], 63) << "white before the first frame";
    EXPECT_EQ(Vga.crtc[9], 0x44) << "bits 4-7 kept, bits 0-3 = 4";
    EXPECT_EQ(VgaVisibleRows(), 80);
    EXPECT_EQ(Vga.miscOutput, 0xE3);
  });
  EXPECT_EQ(VgaScanLinesPerRow(), 5) << "still in force for the next scene";
}

// Eight levels of the title ramp; the flash 2.5 times as bright.
TEST_F(Tunnel, PalettesByLevel) {
  SongFreezeAt(11, 1);
  RunScene(SceneTunnel, [&](int frame) {
    if (frame == 0) GreetingCounter = 45;
  });
  for (int level = 0; level < 8; ++level) {
    for (int c = 0; c < 16; ++c) {
      int green = 8 * level > 63 ? 63 : 8 * level;
      int blue = 3 * c + 8 * level > 63 ? 63 : 3 * c + 8 * level;
      Rgb spare{static_cast<uint8_t>(4 * c), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
      int entry = 16 * level + c;
      ASSERT_EQ(PaletteEntry(SparePalette, entry), spare) << entry;
      Rgb flash = spare;
      for (uint8_t& component : flash) component = static_cast<uint8_t>(component * 5 / 2 > 63 ? 63 : component * 5 / 2);
      ASSERT_EQ(PaletteEntry(BasePalette, entry), flash) << entry;
    }
  }
  for (int i = 128; i < 256; ++i) {
    EXPECT_EQ(PaletteEntry(SparePalette, i), (Rgb{0, 0, 0}));
    EXPECT_EQ(PaletteEntry(BasePalette, i), (Rgb{0, 0, 0}));
  }
}

// FrameStepHalf 4: white 61, 59, ... and 0 on the 32nd frame, each frame's
// level in its own upload; the final fade computes 64, 60, ..., 4, 0 and the
// scene returns after the frame that computed 0.
TEST_F(Tunnel, FadesByTheFrameStep) {
  ForceFrameTicks(9, 12);
  std::vector<int> fadeLevelsComputed;
  int16_t fadeBefore = 64;
  auto frames = RunGreetings([&](int frame) {
    if (frame >= 1 && frame <= 40) {
      int white = 63 - 2 * frame;
      ASSERT_EQ(WhiteLevel, white > 0 ? white : 0) << frame;
      if (GreetingCounter == 0) {
        for (int i = 0; i < 768; ++i) {
          int shown = SparePalette[i] + WhiteLevel;
          ASSERT_EQ(Vga.dac[i], shown > 63 ? 63 : shown) << "frame " << frame << " byte " << i;
        }
      }
    }
    if (TunnelFadeLevel != fadeBefore) fadeLevelsComputed.push_back(fadeBefore);
    fadeBefore = TunnelFadeLevel;
  });
  std::vector<int> expected;
  for (int level = 64; level >= 0; level -= 4) expected.push_back(level);
  EXPECT_EQ(fadeLevelsComputed, expected);
  EXPECT_EQ(frames.back().fade, -4);
  for (int i = 0; i < 768; ++i) EXPECT_EQ(ShownPalette[i], 0) << "the last, never uploaded";
}

// One beat per four rows from position 12 on: at the first frame of each row
// 0, 4, 8, ... The 44th greeting stays until the 45th beat, which flashes and
// starts the final fade; a beat during the fade uploads nothing.
TEST_F(Tunnel, GreetingBeatsEveryFourRows) {
  auto frames = RunGreetings();
  ASSERT_GT(frames.size(), 400u);
  uint16_t count = 0;
  std::vector<std::pair<int, int>> beats;
  for (size_t k = 0; k < frames.size(); ++k) {
    const TunnelFrame& f = frames[k];
    bool firstOfGroupRow = f.position > 11 && f.row % 4 == 0 &&
                           (k == 0 || frames[k - 1].row != f.row || frames[k - 1].position != f.position);
    ASSERT_EQ(f.greeting, count + (firstOfGroupRow ? 1 : 0)) << "frame " << k + 1;
    if (firstOfGroupRow) {
      ++count;
      beats.emplace_back(f.position, f.row);
      if (count <= 45) {
        EXPECT_TRUE(f.dacIsFlash) << "beat " << count;
      } else {
        EXPECT_TRUE(f.dacUnchanged) << "beat " << count << " during the fade";
      }
    } else if (f.fade == 64 && k > 0) {
      EXPECT_FALSE(f.dacIsFlash) << "frame " << k + 1;
    }
  }
  ASSERT_GE(beats.size(), 46u);
  EXPECT_EQ(beats[0], std::make_pair(12, 0)) << "nothing in position 11";
  EXPECT_EQ(beats[43], std::make_pair(14, 44)) << "the 44th greeting";
  EXPECT_EQ(beats[44], std::make_pair(14, 48)) << "the 45th beat";
  EXPECT_EQ(frames.back().position, 14);
  EXPECT_LT(frames.back().fade, 0);
}

// The picture: the window doubled, the current greeting glowing on top at
// its place (none before the first beat or from the 45th on), rows 3-99
// presented; the window's visible rows never reach unwritten tunnel rows.
TEST_F(Tunnel, GreetingGlowsOverTheDoubledWindow) {
  std::vector<uint8_t> expected(kTexture128Bytes);
  int withText = 0, withoutText = 0;
  RunGreetings([&](int frame) {
    if (frame == 0) return;
    ASSERT_GE(WindowX, 0);
    ASSERT_LE(WindowX, 159);
    ASSERT_GE(WindowY, 1);
    ASSERT_LE(WindowY, 19);
    std::memcpy(expected.data(), Texture128, kTexture128Bytes);
    for (int r = 0; r < 100; ++r) {
      for (int k = 0; k < 160; ++k) {
        uint8_t pixel = ScreenBuffer[320 * (WindowY + r) + WindowX + k];
        expected[static_cast<size_t>(320 * r + 2 * k)] = pixel;
        expected[static_cast<size_t>(320 * r + 2 * k + 1)] = pixel;
      }
    }
    if (GreetingCounter >= 1 && GreetingCounter <= 44) {
      DrawTextGlow(expected.data(), kTexture128Bytes, GreetingX, GreetingY,
                   Greetings + 21 * (GreetingCounter - 1));
      ++withText;
      EXPECT_GE(GreetingY, 5);
      EXPECT_LE(GreetingY, 39);
      EXPECT_LT(GreetingX, 160);
    } else {
      ++withoutText;
    }
    ASSERT_EQ(std::memcmp(expected.data(), Texture128, 32000), 0) << "frame " << frame;
    ASSERT_EQ(std::memcmp(Vga.memory + 960, Texture128 + 960, 32000 - 960), 0);
    for (int o = 0; o < 960; ++o) ASSERT_EQ(Vga.memory[o], 7);
    for (int o = 32000; o < 64000; ++o) ASSERT_EQ(Vga.memory[o], 7);
  });
  EXPECT_GT(withText, 300);
  EXPECT_GT(withoutText, 20);
}

// The scene's own lookup: angle and depth words of one map row with the low
// bytes of the shifts added, a carry out of an entry's byte raising the next;
// after each frame the shifts move by FrameStepHalf / 2 and -(FrameStep4 + 1).
TEST_F(Tunnel, LookupAddsTheShiftsToWholeWords) {
  ForceFrameTicks(9, 12);  // FrameStepHalf 4, FrameStep4 12
  SongFreezeAt(11, 1);
  TunnelShiftU = 0x12F0;  // low bytes 0xF0 and 0x9C carry often
  TunnelShiftV = 0x779C;
  auto expectDrawnWith = [](int sU, int sV, int frame) {
    for (int o = 2; o <= 31998; o += 2) {
      int u0 = TunnelMap[o] + sU, v0 = TunnelMap[o + 32000] + sV;
      int u1 = TunnelMap[o + 1] + sU + (u0 >> 8), v1 = TunnelMap[o + 32001] + sV + (v0 >> 8);
      uint8_t first = Texture256[256 * (v0 & 63) + (u0 & 127)];
      uint8_t second = Texture256[256 * (v1 & 63) + (u1 & 127)];
      int pixel = (o - 320 + 65536) % 65536;
      ASSERT_EQ(ScreenBuffer[pixel], first) << "frame " << frame << " offset " << o;
      ASSERT_EQ(ScreenBuffer[(pixel + 1) % 65536], second) << "frame " << frame << " offset " << o;
    }
  };
  int frames = RunScene(SceneTunnel, [&](int frame) {
    if (frame == 0) GreetingCounter = 45;  // straight to the final fade
    if (frame == 1) expectDrawnWith(0xF0, 0x9C, frame);
    if (frame == 2) expectDrawnWith(0xF2, 0x8F, frame);
    if (frame == 3) expectDrawnWith(0xF4, 0x82, frame);
  });
  EXPECT_GE(frames, 3);
  EXPECT_EQ(TunnelShiftU, 0x12F0 + 2 * frames);
  EXPECT_EQ(TunnelShiftV, 0x779C - 13 * frames);
}

}  // namespace
