// DrawZoom: the window for z = 256, 64 and 0, the fraction carried from row to
// row, and the rows it leaves alone.
#include "effects/zoomer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/cpu_levels.h"
#include "image_helpers.h"
#include "platform/vga.h"
#include "shell/shared_buffers.h"

namespace {

class Zoom : public testing::Test {
 protected:
  void SetUp() override {
    FillRandom(ScreenBuffer, kImageBufferBytes, 255, 50);
    std::memset(VideoMemory(), 0xEE, 65536);
  }
  static uint8_t Screen(int x, int y) { return VideoMemory()[320 * y + x]; }
  static uint8_t Source(int x, int y) { return At320(ScreenBuffer, x, y); }
  // Rows 0-3 and from 196 on are not written.
  static void ExpectBordersUntouched() {
    for (int o = 0; o < 320 * 4; ++o) ASSERT_EQ(VideoMemory()[o], 0xEE) << o;
    for (int o = 320 * 196; o < 65536; ++o) ASSERT_EQ(VideoMemory()[o], 0xEE) << o;
  }
};

// At its own size the picture sits one row lower on the screen.
TEST_F(Zoom, Z256CopiesSourceRowsThreeTo194) {
  DrawZoom(256);
  for (int y = 4; y <= 195; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Screen(x, y), Source(x, y - 1)) << x << "," << y;
  }
  ExpectBordersUntouched();
}

TEST_F(Zoom, Z64ShowsFourByFourBlocksFromPixel120_78) {
  DrawZoom(64);
  for (int k = 0; k < 192; ++k) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Screen(x, 4 + k), Source(120 + x / 4, 78 + k / 4)) << x << "," << k;
  }
  ExpectBordersUntouched();
}

TEST_F(Zoom, Z0FillsTheScreenWithPixel160_103) {
  DrawZoom(0);
  for (int y = 4; y <= 195; ++y) {
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Screen(x, y), Source(160, 103)) << x << "," << y;
  }
  ExpectBordersUntouched();
}

// Screen row 4 + k shows source row s / 320 + floor(kz / 256); its pixel x is
// floor((fraction carried in + xz) / 256) pixels on, the carried fraction
// being (320kz) mod 256.
// Every loop this processor runs is checked.
TEST_F(Zoom, CarriesTheHorizontalFractionFromRowToRow) {
  const uint16_t zooms[] = {256, 255, 193, 130, 66, 3, 0};
  const KeepCpuLevel keep;
  for (CpuLevel level : CpuLevelsHere()) {
    UseCpuLevel(level);
    for (uint16_t z : zooms) {
      std::memset(VideoMemory(), 0xEE, 65536);
      DrawZoom(z);
      const int start = 33120 - 320 * ((200 * z) / 512) - (320 * z) / 512;
      for (int k = 0; k < 192; ++k) {
        const int rowStart = start + 320 * ((k * z) / 256);
        const int carried = (320 * k * z) % 256;
        for (int x = 0; x < 320; ++x) {
          const int source = rowStart + (carried + x * z) / 256;
          ASSERT_EQ(Screen(x, 4 + k), ScreenBuffer[source])
              << "z " << z << " at " << x << "," << k << " level " << CpuLevelName(level);
        }
      }
      ExpectBordersUntouched();
    }
  }
}

// Past 256 the rule still takes 256 off only once per pixel, so fx grows
// and the source runs on at one byte per pixel (the offsets wrap in 64 KiB).
TEST_F(Zoom, AboveZ256TheFractionGrowsAsTheRuleSays) {
  const uint16_t z = 300;
  DrawZoom(z);
  uint16_t rowStart = static_cast<uint16_t>(33120 - 320 * ((200 * z) / 512) - (320 * z) / 512);
  uint16_t fx = 0;
  uint16_t fy = 0;
  for (int k = 0; k < 192; ++k) {
    uint16_t p = rowStart;
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(Screen(x, 4 + k), ScreenBuffer[p]) << x << "," << k;
      fx = static_cast<uint16_t>(fx + z);
      if (fx >= 256) {
        fx = static_cast<uint16_t>(fx - 256);
        ++p;
      }
    }
    fy = static_cast<uint16_t>(fy + z);
    if (fy >= 256) {
      fy = static_cast<uint16_t>(fy - 256);
      rowStart = static_cast<uint16_t>(rowStart + 320);
    }
  }
  ExpectBordersUntouched();
}

// z = 255 skips one source pixel in 256, at a place that moves from row to row.
TEST_F(Zoom, Z255RepeatsOnePixelInARowWhereTheFractionSays) {
  for (int o = 0; o < 64000; ++o) ScreenBuffer[o] = static_cast<uint8_t>(o % 320);
  DrawZoom(255);
  auto repeats = [](int y) {
    std::vector<int> columns;
    for (int x = 1; x < 320; ++x) {
      if (Screen(x, y) == Screen(x - 1, y)) columns.push_back(x);
    }
    return columns;
  };
  // Row 4 starts with the fraction 0: 255 stays below 256 at pixel 1, and
  // 257 * 255 is just short of 256 * 256.
  EXPECT_EQ(repeats(4), (std::vector<int>{1, 257}));
  // Row 5 starts with the fraction 320 * 255 mod 256 = 192.
  EXPECT_EQ(repeats(5), (std::vector<int>{193}));
}

}  // namespace
