// BuildLightMap for both callers, its first outlines, and the edges of the map.
#include "effects/light_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "shell/shared_buffers.h"

namespace {

uint8_t At128(int x, int y) { return Texture128[128 * y + x]; }

struct LightPixel {
  int x, y;
  uint8_t value;
};

struct LightMapCase {
  uint8_t radius, span, base;
  int first, last;         // columns and rows the disc spans
  uint8_t centre;          // the only pixel with the highest value
  LightPixel pixels[10];   // further pixels, value 0 = outside the disc
};

const LightMapCase kCallers[] = {
    // The third text-object scene: the centre is written again by the outline
    // r = 0.707 (R2 = 0), so it ends at 94, not 95.
    {31, 31, 64, 34, 94, 94,
     {{65, 64, 93}, {64, 63, 93}, {66, 64, 92}, {64, 34, 64}, {94, 64, 64},
      {64, 33, 0}, {95, 64, 0}, {86, 86, 0}, {85, 85, 64}, {64, 64, 94}}},
    // The mask scene.
    {32, 32, 64, 33, 95, 95,
     {{64, 34, 65}, {64, 33, 64}, {95, 64, 64}, {86, 86, 64}, {64, 64, 95},
      {64, 32, 0}, {96, 64, 0}, {64, 96, 0}, {32, 64, 0}, {63, 64, 94}}},
};

TEST(BuildLightMap, DrawsTheCallersDiscs) {
  for (const LightMapCase& c : kCallers) {
    std::memset(Texture128, 0xEE, kTexture128Bytes);
    BuildLightMap(Texture128, c.radius, c.span, c.base);
    SCOPED_TRACE(int{c.radius});
    for (const LightPixel& p : c.pixels) EXPECT_EQ(At128(p.x, p.y), p.value) << p.x << "," << p.y;
    int centres = 0;
    for (int y = 0; y < 250; ++y) {
      for (int x = 0; x < 128; ++x) {
        const uint8_t v = At128(x, y);
        const bool inSpan = x >= c.first && x <= c.last && y >= c.first && y <= c.last;
        if (v != 0) {
          ASSERT_TRUE(inSpan) << x << "," << y;
          ASSERT_GE(v, c.base) << x << "," << y;
          ASSERT_LE(v, c.centre) << x << "," << y;
          centres += v == c.centre;
        }
        // Mirror-symmetric about column 64 and row 64.
        if (x >= 1 && y >= 1 && y < 128) {
          ASSERT_EQ(v, At128(128 - x, y)) << x << "," << y;
          ASSERT_EQ(v, At128(x, 128 - y)) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(centres, 1);
    // The disc reaches its span on all four sides, and no further.
    EXPECT_EQ(At128(64, c.first), c.base);
    EXPECT_EQ(At128(c.last, 64), c.base);
    for (int o = 32000; o < kTexture128Bytes; ++o) ASSERT_EQ(Texture128[o], 0xEE) << o;
  }
}

// Returns the number of non-zero pixels of the 128 x 128 map.
int LitPixels() {
  int count = 0;
  for (int o = 0; o < 16384; ++o) count += Texture128[o] != 0;
  return count;
}

// Radius 1 draws the outlines r = 0 and r = 0.707, both the centre alone;
// radius 2 adds r = 1.414 (R2 = 1), the four direct neighbours.
TEST(BuildLightMap, FirstOutlinesAreTheCentreThenItsFourNeighbours) {
  BuildLightMap(Texture128, 1, 2, 10);
  EXPECT_EQ(LitPixels(), 1);
  EXPECT_EQ(At128(64, 64), 10);  // r = 0.707 rewrites it: 2 - 0.707 * 2 / 1 is below 1
  BuildLightMap(Texture128, 2, 2, 10);
  EXPECT_EQ(LitPixels(), 5);
  EXPECT_EQ(At128(64, 64), 11);  // 2 - 0.707 truncated
  EXPECT_EQ(At128(63, 64), 10);
  EXPECT_EQ(At128(65, 64), 10);
  EXPECT_EQ(At128(64, 63), 10);
  EXPECT_EQ(At128(64, 65), 10);
}

// The value is taken mod 256.
TEST(BuildLightMap, WrapsTheValueToEightBits) {
  BuildLightMap(Texture128, 31, 31, 240);
  EXPECT_EQ(At128(64, 64), (240 + 30) % 256);
  EXPECT_EQ(At128(64, 34), 240);
}

// Radius 0 would divide by zero: its one outline is the centre at base + span.
TEST(BuildLightMap, RadiusZeroDrawsTheCentreAtFullHeight) {
  std::memset(Texture128, 0xEE, kTexture128Bytes);
  BuildLightMap(Texture128, 0, 20, 64);
  EXPECT_EQ(At128(64, 64), 84);
  EXPECT_EQ(LitPixels(), 1);
}

// Radii past 63 reach off the map: those pixels are dropped, so nothing
// outside rows and columns 0-127 changes, and bytes from 32000 on keep theirs.
TEST(BuildLightMap, KeepsLargeRadiiOnTheMap) {
  std::memset(Texture128, 0xEE, kTexture128Bytes);
  BuildLightMap(Texture128, 255, 255, 1);
  for (int o = 16384; o < 32000; ++o) ASSERT_EQ(Texture128[o], 0) << o;
  for (int o = 32000; o < kTexture128Bytes; ++o) ASSERT_EQ(Texture128[o], 0xEE) << o;
  EXPECT_NE(At128(0, 64), 0);  // the outline r = 64 reaches column 0
  EXPECT_NE(At128(127, 64), 0);
}

}  // namespace
