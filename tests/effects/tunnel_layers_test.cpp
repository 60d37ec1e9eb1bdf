// DrawTunnelBase, AddTunnelLayer and DrawTunnelDoubled: the borrows between
// the two bytes of a word, the second layer's coordinates, the doubling rows
// and the shift advance.
#include "effects/tunnel_layers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/tunnel_map.h"
#include "support/cpu_levels.h"
#include "image_helpers.h"
#include "shell/frame_clock.h"
#include "shell/shared_buffers.h"

namespace {

// Offset of the depth word that goes with the angle word at o.
constexpr int kDepth = 32320;

// Texture128 with texel (u, v) = 2 * u wherever v == row, 0 elsewhere; a
// halved texel then reads back as its u.
void TextureShowingU(int row) {
  std::memset(Texture128, 0, kTexture128Bytes);
  for (int u = 0; u < 64; ++u) Texture128[256 * row + u] = static_cast<uint8_t>(2 * u);
}

class TunnelLayers : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(TunnelMap, 0, kImageBufferBytes);
    std::memset(ScreenBuffer, 0, kImageBufferBytes);
    savedStep_ = FrameStepDouble;
    TunnelShiftU = 0;
    TunnelShiftStep = 0;
  }
  void TearDown() override { FrameStepDouble = savedStep_; }
  uint16_t savedStep_ = 0;
};

// With s = 1 a first angle byte of 0 borrows from the second entry, which
// comes out one lower than the shift alone would make it.
TEST_F(TunnelLayers, BaseLayerBorrowsAcrossTheWord) {
  TextureShowingU(4);
  TunnelShiftU = 0x0100;  // s = 1
  const int o = 16000;
  TunnelMap[o] = 0;       // first entry's angle
  TunnelMap[o + 1] = 10;  // second entry's angle
  TunnelMap[o + kDepth] = 5;
  TunnelMap[o + kDepth + 1] = 5;
  TunnelMap[o + 2] = 20;  // the next pair: no borrow
  TunnelMap[o + 3] = 30;
  TunnelMap[o + 2 + kDepth] = 5;
  TunnelMap[o + 3 + kDepth] = 5;
  DrawTunnelBase();
  EXPECT_EQ(ScreenBuffer[o], 63);     // (0 - 1) mod 64
  EXPECT_EQ(ScreenBuffer[o + 1], 8);  // 10 - 1 - the borrow
  EXPECT_EQ(ScreenBuffer[o + 2], 19);
  EXPECT_EQ(ScreenBuffer[o + 3], 29);
}

TEST_F(TunnelLayers, BaseLayerWritesOffsetsTwoTo32001) {
  std::memset(Texture128, 6, kTexture128Bytes);
  std::memset(ScreenBuffer, 0xEE, kImageBufferBytes);
  DrawTunnelBase();
  EXPECT_EQ(ScreenBuffer[0], 0xEE);
  EXPECT_EQ(ScreenBuffer[1], 0xEE);
  for (int o = 2; o <= 32001; ++o) ASSERT_EQ(ScreenBuffer[o], 3) << o;
  EXPECT_EQ(ScreenBuffer[32002], 0xEE);
}

// Pixel o takes the coordinates of entry o + 1 moved by +2s, with the borrow
// from entry o, and adds 8 * (halved texel) to what is there, mod 256.
TEST_F(TunnelLayers, SecondLayerAddsTheNextEntrysTexel) {
  TunnelShiftU = 0x0300;  // s = 3: the layer's shift word is 250 * 257
  FrameStepDouble = 0;
  const int o = 20001;
  TunnelMap[o] = 10;       // 10 - 250 borrows
  TunnelMap[o + 1] = 7;    // 7 + 6 - 1 = 12
  TunnelMap[o + kDepth] = 251;     // 251 - 250: no borrow
  TunnelMap[o + kDepth + 1] = 60;  // 60 + 6 = 66, masked to 2
  Texture128[256 * 2 + 12] = 13;   // halved: 6
  ScreenBuffer[o] = 220;
  AddTunnelLayer();
  EXPECT_EQ(ScreenBuffer[o], (220 + 8 * 6) % 256);
}

struct FrameStepCase {
  uint16_t frameStepDouble;
  uint8_t lowDepth;
  uint8_t v;  // the depth coordinate the texel comes from
};

// The frame step is added to the whole depth word: it reaches the pixel's
// own coordinate (the high byte) only as a carry from the neighbour's byte.
TEST_F(TunnelLayers, SecondLayerDepthWordCarriesTheFrameStep) {
  const FrameStepCase cases[] = {
      {0, 250, 7}, {12, 243, 7}, {12, 244, 8}, {12, 250, 8}, {18, 238, 8}, {18, 237, 7},
  };
  for (const FrameStepCase& c : cases) {
    std::memset(Texture128, 0, kTexture128Bytes);
    for (int v = 0; v < 64; ++v) Texture128[256 * v + 5] = static_cast<uint8_t>(2 * v);
    std::memset(ScreenBuffer, 0, kImageBufferBytes);
    TunnelShiftU = 0;
    FrameStepDouble = c.frameStepDouble;
    const int o = 20001;
    TunnelMap[o + 1] = 5;
    TunnelMap[o + kDepth] = c.lowDepth;
    TunnelMap[o + kDepth + 1] = 7;
    AddTunnelLayer();
    EXPECT_EQ(ScreenBuffer[o], 8 * c.v % 256) << "step " << c.frameStepDouble << " low " << int{c.lowDepth};
  }
}

// The plain statement of both layers, for comparison on random maps.
void ReferenceLayers(uint8_t* screen, const uint8_t* map, const uint8_t* texture, uint16_t shiftU,
                     uint16_t frameStepDouble) {
  auto word = [map](int k) { return map[k & 0xFFFF] | (map[(k + 1) & 0xFFFF] << 8); };
  const int s = shiftU >> 8;
  const int t = s * 257;
  for (int o = 32000; o >= 2; o -= 2) {
    int a = ((word(o) - t) & 0xFFFF) & 0x3F3F;
    int b = ((word(o + kDepth) - t) & 0xFFFF) & 0x3F3F;
    screen[o] = texture[((b & 0xFF) << 8) | (a & 0xFF)] >> 1;
    screen[o + 1] = texture[(b & 0xFF00) | (a >> 8)] >> 1;
  }
  const int t2 = ((-2 * s) & 0xFF) * 257;
  for (int o = 32320; o >= 1; --o) {
    int a = ((word(o) - t2) & 0xFFFF) & 0x3F3F;
    int b = ((word(o + kDepth) - t2 + frameStepDouble) & 0xFFFF) & 0x3F3F;
    int texel = texture[(b & 0xFF00) | (a >> 8)];
    screen[o] = static_cast<uint8_t>(screen[o] + 8 * (texel >> 1));
  }
}

// Textures of the show's values (0-13) and of any byte, whose second-layer
// texel wraps the pixel.
TEST_F(TunnelLayers, BothLayersMatchThePlainStatementOnRandomMaps) {
  const uint16_t shifts[] = {0x0000, 0x0100, 0x7F00, 0xFF00, 0x3C55};
  std::vector<uint8_t> expected(kImageBufferBytes);
  const KeepCpuLevel keep;
  for (CpuLevel level : CpuLevelsHere()) {
    UseCpuLevel(level);
    uint32_t seed = 20;
    for (uint16_t shift : shifts) {
      FillRandom(TunnelMap, kImageBufferBytes, 255, seed++);
      const int texelMax = seed % 2 == 0 ? 13 : 255;
      FillRandom(Texture128, kTexture128Bytes, texelMax, seed++);
      FillRandom(ScreenBuffer, kImageBufferBytes, 255, seed++);
      FrameStepDouble = 12;
      std::memcpy(expected.data(), ScreenBuffer, kImageBufferBytes);
      ReferenceLayers(expected.data(), TunnelMap, Texture128, shift, 12);
      TunnelShiftU = shift;
      DrawTunnelBase();
      AddTunnelLayer();
      ASSERT_EQ(Snapshot(ScreenBuffer, kImageBufferBytes), expected)
          << "shift " << shift << " level " << CpuLevelName(level);
    }
  }
}

// The finished frame at every level against the plain statement: both
// layers, then tunnel row q copied to screen rows 2q + 2 and 2q + 3, four
// bytes on, from the last row up.
TEST_F(TunnelLayers, DoubledFrameMatchesThePlainStatementAtEveryLevel) {
  const uint16_t shifts[] = {0x0000, 0x7F00, 0xFF00, 0x3C55};
  std::vector<uint8_t> expected(kImageBufferBytes);
  const KeepCpuLevel keep;
  for (CpuLevel level : CpuLevelsHere()) {
    UseCpuLevel(level);
    uint32_t seed = 40;
    for (uint16_t shift : shifts) {
      FillRandom(TunnelMap, kImageBufferBytes, 255, seed++);
      FillRandom(Texture128, kTexture128Bytes, 255, seed++);
      FillRandom(ScreenBuffer, kImageBufferBytes, 255, seed++);
      FrameStepDouble = 6;
      std::memcpy(expected.data(), ScreenBuffer, kImageBufferBytes);
      ReferenceLayers(expected.data(), TunnelMap, Texture128, shift, 6);
      for (int q = 98; q >= 0; --q) {
        std::memmove(expected.data() + 640 * q + 644, expected.data() + 320 * q + 4, 320);
        std::memmove(expected.data() + 640 * q + 964, expected.data() + 320 * q + 4, 320);
      }
      TunnelShiftU = shift;
      DrawTunnelDoubled();
      ASSERT_EQ(Snapshot(ScreenBuffer, kImageBufferBytes), expected)
          << "shift " << shift << " level " << CpuLevelName(level);
    }
  }
}

// DrawTunnelDoubled may draw both layers in one pass: every loop leaves the
// plain loops' picture, borders and all.
TEST_F(TunnelLayers, DoubledFrameIsTheSameWithEveryLoop) {
  const uint16_t shifts[] = {0x0000, 0xFF00, 0x3C55};
  for (uint16_t shift : shifts) {
    FillRandom(TunnelMap, kImageBufferBytes, 255, shift + 1u);
    FillRandom(Texture128, kTexture128Bytes, 255, shift + 2u);
    FillRandom(ScreenBuffer, kImageBufferBytes, 255, shift + 3u);
    const std::vector<uint8_t> start = Snapshot(ScreenBuffer, kImageBufferBytes);
    FrameStepDouble = 18;
    std::vector<uint8_t> plain;
    const KeepCpuLevel keep;
    for (CpuLevel level : CpuLevelsHere()) {
      UseCpuLevel(level);
      std::memcpy(ScreenBuffer, start.data(), kImageBufferBytes);
      TunnelShiftU = shift;
      DrawTunnelDoubled();
      if (plain.empty()) plain = Snapshot(ScreenBuffer, kImageBufferBytes);
      ASSERT_EQ(Snapshot(ScreenBuffer, kImageBufferBytes), plain)
          << "shift " << shift << " level " << CpuLevelName(level);
    }
  }
}

// Tunnel row q ends on screen rows 2q + 2 and 2q + 3, four bytes on: row
// 2q + 3 starts with the first four pixels of tunnel row q + 1.
TEST_F(TunnelLayers, DoublingTurnsOneHundredRowsIntoTheFullPicture) {
  FillRandom(TunnelMap, kImageBufferBytes, 255, 40);
  FillRandom(Texture128, kTexture128Bytes, 13, 41);
  FillRandom(ScreenBuffer, kImageBufferBytes, 255, 42);
  const std::vector<uint8_t> start = Snapshot(ScreenBuffer, kImageBufferBytes);
  FrameStepDouble = 12;
  TunnelShiftU = 0x2A00;
  DrawTunnelBase();
  AddTunnelLayer();
  const std::vector<uint8_t> snapshot = Snapshot(ScreenBuffer, kImageBufferBytes);
  const uint8_t* drawn = snapshot.data();
  auto tunnel = [drawn](int row, int x) { return drawn[320 * row + x]; };
  std::memcpy(ScreenBuffer, start.data(), kImageBufferBytes);  // the second layer adds to what is there
  TunnelShiftU = 0x2A00;
  DrawTunnelDoubled();
  for (int x = 0; x < 320; ++x) {
    ASSERT_EQ(At320(ScreenBuffer, x, 0), tunnel(0, x)) << x;
    ASSERT_EQ(At320(ScreenBuffer, x, 1), tunnel(1, x)) << x;
    // Bytes 640-643 are never touched: they keep what the layers drew there.
    ASSERT_EQ(At320(ScreenBuffer, x, 2), x < 4 ? tunnel(2, x) : tunnel(0, x)) << x;
  }
  for (int q = 0; q <= 98; ++q) {
    for (int x = 0; x < 320; ++x) {
      if (q > 0) {
        ASSERT_EQ(At320(ScreenBuffer, x, 2 * q + 2), tunnel(q, x)) << q << "," << x;
      }
      ASSERT_EQ(At320(ScreenBuffer, x, 2 * q + 3), x < 4 ? tunnel(q + 1, x) : tunnel(q, x)) << q << "," << x;
    }
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(ScreenBuffer[64000 + x], tunnel(99, x));
  for (int o = 64004; o < kImageBufferBytes; ++o) ASSERT_EQ(ScreenBuffer[o], drawn[o]) << o;
}

// With PackedTexture (0-13) both halved texels are 0-6, so every finished
// pixel is a + 8b with a and b in 0-6: the palette's 7 x 7 combinations.
TEST_F(TunnelLayers, TheShowsTextureGivesTwoLayersOfSevenLevels) {
  BuildTunnelMap();
  UnpackNibbles(PackedTexture, Texture128, 0);
  FrameStepDouble = 12;
  TunnelShiftStep = 512;
  for (int frame = 0; frame < 130; ++frame) {
    DrawTunnelDoubled();
    for (int o = 640; o < 64000; ++o) {
      ASSERT_LE(ScreenBuffer[o] & 7, 6) << "frame " << frame << " offset " << o;
      ASSERT_LE(ScreenBuffer[o] >> 3, 6) << "frame " << frame << " offset " << o;
    }
  }
}

// The running shift advances by the step after every frame; a step of 512
// moves s by 2.
TEST_F(TunnelLayers, EveryFrameAdvancesTheShiftByTheStep) {
  TunnelShiftU = 0xFE00;
  TunnelShiftStep = 512;
  DrawTunnelDoubled();
  EXPECT_EQ(TunnelShiftU, 0x0000);
  DrawTunnelDoubled();
  EXPECT_EQ(TunnelShiftU >> 8, 2);
  TunnelShiftStep = 100;
  DrawTunnelDoubled();
  EXPECT_EQ(TunnelShiftU, 0x0200 + 100);
}

}  // namespace
