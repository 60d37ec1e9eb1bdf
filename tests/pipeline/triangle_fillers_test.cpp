// The three fillers: the spans and clipping of the worked triangles, the
// rejections, the texel rules, and a comparison with the step-by-step
// reference on many random triangles, also far off the screen. Every test
// runs on each scan converter this processor has.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/cpu_levels.h"
#include "pipeline/triangle_fillers.h"
#include "reference_filler.h"
#include "shell/shared_buffers.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

using Filler = void (*)(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                        int16_t, int16_t, int16_t, int16_t);

struct Triangle {
  int16_t x1, y1, x2, y2, x3, y3, u1, v1, u2, v2, u3, v3;
};

void Fill(Filler filler, const Triangle& t) {
  filler(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.u1, t.v1, t.u2, t.v2, t.u3, t.v3);
}

// Texture256 texel (u, v) holds u + 16 v (never kUntouched for the u and v used here).
void PrepareTexture256() {
  for (int i = 0; i < kImageBufferBytes; ++i) {
    Texture256[i] = static_cast<uint8_t>((i & 0xFF) + 16 * (i >> 8));
  }
}

// Every filler test runs at each processor level (the wide scan converter
// at avx512, row by row below it).
class TriangleFillers : public AtEachCpuLevel {
 protected:
  void SetUp() override {
    AtEachCpuLevel::SetUp();
    if (IsSkipped()) return;
    std::memset(ScreenBuffer, kUntouched, kImageBufferBytes);
    PrepareTexture256();
  }
  // The pixels that changed, as (x, y).
  static std::set<std::pair<int, int>> Drawn() {
    std::set<std::pair<int, int>> drawn;
    for (int i = 0; i < kImageBufferBytes; ++i) {
      if (ScreenBuffer[i] != kUntouched) drawn.insert({i % 320, i / 320});
    }
    return drawn;
  }
  static uint8_t Pixel(int x, int y) { return ScreenBuffer[320 * y + x]; }
};

// The pixel set made of row spans (y, first x, last x).
std::set<std::pair<int, int>> Spans(std::initializer_list<std::array<int, 3>> rows) {
  std::set<std::pair<int, int>> pixels;
  for (const auto& row : rows) {
    for (int x = row[1]; x <= row[2]; ++x) pixels.insert({x, row[0]});
  }
  return pixels;
}

TEST_P(TriangleFillers, RightTriangleSpansAndStepsShortOfTheRightEnd) {
  Fill(FillTexTriangle256, {0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4});
  EXPECT_EQ(Drawn(), Spans({{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}, {4, 0, 0}}));
  const int row0[] = {0, 0, 1, 2, 3};  // u steps by 0.8 and never reaches 4
  for (int x = 0; x < 5; ++x) EXPECT_EQ(Pixel(x, 0), row0[x]) << "x " << x;
}

TEST_P(TriangleFillers, FlatTriangleSpansFromTheFirstCornerToTheSecond) {
  Fill(FillTexTriangle256, {0, 5, 10, 5, 20, 5, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Drawn(), Spans({{5, 0, 10}}));
}

TEST_P(TriangleFillers, LeftClippedSpanKeepsItsTextureSteps) {
  Fill(FillTexTriangle256, {-5, 0, 5, 0, -5, 1, 0, 0, 100, 0, 0, 0});
  EXPECT_EQ(Drawn(), Spans({{0, 0, 5}}));
  const int expected[] = {45, 54, 63, 72, 81, 90};
  for (int x = 0; x <= 5; ++x) EXPECT_EQ(Pixel(x, 0), expected[x]) << "x " << x;
}

TEST_P(TriangleFillers, RightClippedSpan) {
  Fill(FillTexTriangle256, {315, 10, 325, 10, 315, 11, 0, 0, 100, 0, 0, 0});
  EXPECT_EQ(Drawn(), Spans({{10, 315, 319}, {11, 315, 315}}));
  const int expected[] = {0, 9, 18, 27, 36};
  for (int x = 315; x <= 319; ++x) EXPECT_EQ(Pixel(x, 10), expected[x - 315]) << "x " << x;
}

// Eight rows of one face, the first three wholly left of the screen (then,
// mirrored, right of it), between rows that are drawn: which pixels are
// drawn, and with each rule the pixels the reference draws.
TEST_P(TriangleFillers, RowsOffTheScreenAmongDrawnRows) {
  const Triangle leftward{-6, 20, -6, 27, 8, 27, 0, 0, 0, 0, 0, 0};
  const Triangle rightward{325, 40, 325, 47, 311, 47, 0, 0, 0, 0, 0, 0};
  Fill(FillTexTriangle256, leftward);
  Fill(FillTexTriangle256, rightward);
  EXPECT_EQ(Drawn(), Spans({{23, 0, 0}, {24, 0, 2}, {25, 0, 4}, {26, 0, 6}, {27, 0, 8},
                            {43, 319, 319}, {44, 317, 319}, {45, 315, 319}, {46, 313, 319}, {47, 311, 319}}));

  for (int i = 0; i < kTexture128Bytes; ++i) Texture128[i] = static_cast<uint8_t>(i * 7 + (i >> 7));
  for (int i = 0; i < kImageBufferBytes; ++i) ScreenBuffer[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> expected(ScreenBuffer, ScreenBuffer + kImageBufferBytes);
  const std::pair<PixelRule, Filler> rules[] = {{PixelRule::kTexel128, FillTexTriangle128},
                                                {PixelRule::kTexel256, FillTexTriangle256},
                                                {PixelRule::kShade, FillShadeTriangle}};
  for (const auto& [rule, filler] : rules) {
    for (Triangle t : {leftward, rightward}) {
      t.u1 = 3, t.v1 = 90, t.u2 = 120, t.v2 = 7, t.u3 = 64, t.v3 = 127;
      Fill(filler, t);
      ReferenceFill(rule, expected.data(), t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.u1, t.v1, t.u2, t.v2,
                    t.u3, t.v3);
    }
    ASSERT_EQ(std::memcmp(ScreenBuffer, expected.data(), kImageBufferBytes), 0)
        << "rule " << static_cast<int>(rule);
  }
}

TEST_P(TriangleFillers, RowsBelowTheScreenAreNotDrawn) {
  Fill(FillTexTriangle256, {2, 198, 6, 198, 2, 203, 0, 0, 0, 0, 0, 0});
  std::set<int> rows;
  for (auto [x, y] : Drawn()) rows.insert(y);
  EXPECT_EQ(rows, (std::set<int>{198, 199}));
}

TEST_P(TriangleFillers, RowsAboveTheScreenStillMoveTheEdges) {
  Fill(FillTexTriangle256, {2, -3, 6, -3, 2, 1, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(Drawn(), Spans({{0, 2, 3}, {1, 2, 2}}));
}

TEST_P(TriangleFillers, RejectedTrianglesDrawNothing) {
  const Triangle rejected[] = {
      {10, 200, 20, 210, 5, 220, 0, 0, 0, 0, 0, 0},     // y1 = 200
      {10, -30, 20, -1, 5, -10, 0, 0, 0, 0, 0, 0},      // y3 = -1
      {-50, 10, -1, 20, -20, 40, 0, 0, 0, 0, 0, 0},     // every x left of 0
      {320, 10, 400, 20, 1000, 40, 0, 0, 0, 0, 0, 0},   // every x right of 319
  };
  for (Filler filler : {FillTexTriangle128, FillTexTriangle256, FillShadeTriangle}) {
    for (const Triangle& t : rejected) Fill(filler, t);
  }
  EXPECT_TRUE(Drawn().empty());
}

TEST_P(TriangleFillers, ShadeUsesThePixelBelowAsAnOffset) {
  std::memset(Texture128, 0, kTexture128Bytes);
  Texture128[2 * 128 + 5 + 10] = 200;
  Texture128[2 * 128 + 5 + 20] = 3;
  std::memset(ScreenBuffer, 10, 64000);
  ScreenBuffer[320 * 50 + 101] = 20;
  Fill(FillShadeTriangle, {100, 50, 104, 50, 100, 54, 5, 2, 5, 2, 5, 2});
  EXPECT_EQ(Pixel(100, 50), 72);   // (200 + 128) mod 256
  EXPECT_EQ(Pixel(101, 50), 131);  // the old 20 picks texel 3
  EXPECT_EQ(Pixel(110, 50), 10);   // outside the triangle
}

TEST_P(TriangleFillers, TexelAddressesWrapAsTheRulesSay) {
  for (int i = 0; i < kTexture128Bytes; ++i) Texture128[i] = static_cast<uint8_t>(i / 128 + i);
  // v = 300: 300 * 256 = 76800 -> 11264 in the 256-wide map.
  Fill(FillTexTriangle256, {10, 10, 12, 10, 10, 12, 7, 300, 7, 300, 7, 300});
  EXPECT_EQ(Pixel(10, 10), Texture256[11264 + 7]);
  // u = -1, v = 0 reads the last byte of the 256-wide map.
  Fill(FillTexTriangle256, {20, 10, 22, 10, 20, 12, -1, 0, -1, 0, -1, 0});
  EXPECT_EQ(Pixel(20, 10), Texture256[65535]);
  // v = 300 in the 128-wide map: 38400 lies past its 32768 bytes and is
  // taken modulo 32768.
  Fill(FillTexTriangle128, {30, 10, 32, 10, 30, 12, 7, 300, 7, 300, 7, 300});
  EXPECT_EQ(Pixel(30, 10), Texture128[38400 - 32768 + 7]);
}

// Many random triangles, each filled by the real filler and by the
// reference into a copy of the same screen; the whole 64 KiB must agree.
void CompareWithReference(PixelRule rule, Filler filler, uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < kTexture128Bytes; ++i) Texture128[i] = static_cast<uint8_t>(random());
  for (int i = 0; i < kImageBufferBytes; ++i) Texture256[i] = static_cast<uint8_t>(random());
  for (int i = 0; i < kImageBufferBytes; ++i) ScreenBuffer[i] = static_cast<uint8_t>(random());
  std::vector<uint8_t> expected(ScreenBuffer, ScreenBuffer + kImageBufferBytes);

  auto in = [&random](int lo, int hi) {
    return static_cast<int16_t>(lo + static_cast<int>(random() % static_cast<uint32_t>(hi - lo + 1)));
  };
  for (int n = 0; n < 4200; ++n) {
    Triangle t{};
    int kind = n % 14;
    int16_t* xy[] = {&t.x1, &t.y1, &t.x2, &t.y2, &t.x3, &t.y3};
    int16_t* uv[] = {&t.u1, &t.v1, &t.u2, &t.v2, &t.u3, &t.v3};
    const int centreX = in(-20, 340), centreY = in(-20, 220);
    for (int k = 0; k < 6; ++k) {
      if (kind == 0 && n < 840) {
        *xy[k] = in(-32768, 32767);  // anywhere, mostly far off the screen
      } else if (kind <= 2) {
        *xy[k] = k % 2 ? in(-300, 500) : in(-600, 900);  // partly off the screen
      } else if (kind == 10 || kind == 13) {
        // Faces of a few pixels, as the show draws them: every width and
        // height up to about 18.
        *xy[k] = static_cast<int16_t>((k % 2 ? centreY : centreX) + in(-9, 9));
      } else if (kind == 11) {
        *xy[k] = k % 2 ? in(-10, 60) : in(-3000, 3000);  // spans over 1024 pixels wide
      } else if (kind == 12) {
        *xy[k] = k % 2 ? in(-1500, 1700) : in(-10, 330);  // over 1024 rows tall
      } else {
        *xy[k] = k % 2 ? in(-10, 210) : in(-10, 330);
      }
    }
    if (kind == 4) t.y2 = t.y1;  // flat top
    if (kind == 5) t.y3 = t.y2;  // flat bottom
    if (kind == 6) {             // a sliver
      t.x2 = static_cast<int16_t>(t.x1 + 1);
      t.x3 = t.x1;
    }
    for (int k = 0; k < 6; ++k) {
      // Wide coordinates make 32-bit differences that wrap.
      bool wide = rule == PixelRule::kTexel256 ? kind != 3 : kind == 9 || kind == 13;
      *uv[k] = wide ? in(-32768, 32767) : in(0, 127);
    }
    Fill(filler, t);
    ReferenceFill(rule, expected.data(), t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.u1, t.v1, t.u2,
                  t.v2, t.u3, t.v3);
    ASSERT_EQ(std::memcmp(ScreenBuffer, expected.data(), kImageBufferBytes), 0)
        << "triangle " << n << ": (" << t.x1 << "," << t.y1 << ") (" << t.x2 << "," << t.y2
        << ") (" << t.x3 << "," << t.y3 << ") uv (" << t.u1 << "," << t.v1 << ") (" << t.u2 << ","
        << t.v2 << ") (" << t.u3 << "," << t.v3 << ")";
  }
}

using TriangleFillersProperty = AtEachCpuLevel;

TEST_P(TriangleFillersProperty, Tex128MatchesTheReference) {
  CompareWithReference(PixelRule::kTexel128, FillTexTriangle128, 1);
}

TEST_P(TriangleFillersProperty, Tex256MatchesTheReference) {
  CompareWithReference(PixelRule::kTexel256, FillTexTriangle256, 2);
}

TEST_P(TriangleFillersProperty, ShadeMatchesTheReference) {
  CompareWithReference(PixelRule::kShade, FillShadeTriangle, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, TriangleFillers,
                         testing::ValuesIn(kAllCpuLevels), CpuLevelTestName);
INSTANTIATE_TEST_SUITE_P(Levels, TriangleFillersProperty,
                         testing::ValuesIn(kAllCpuLevels), CpuLevelTestName);

}  // namespace
