// DrawRing: the outline's points, the clipping and the maximum rule.
#include "effects/particle_rings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "image_helpers.h"
#include "shell/shared_buffers.h"

namespace {

using Point = std::pair<int, int>;

// The pixels of the 320 x 200 image that are not 0, and checks that nothing
// past the image changed.
std::set<Point> LitPoints(uint8_t* value) {
  std::set<Point> lit;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (At320(Texture256, x, y) != 0) {
        lit.insert({x, y});
        *value = At320(Texture256, x, y);
      }
    }
  }
  for (int o = 64000; o < kImageBufferBytes; ++o) EXPECT_EQ(Texture256[o], 0) << o;
  return lit;
}

struct RingCase {
  int16_t x, y;
  uint16_t r;
  uint8_t value;
  std::set<Point> points;
};

TEST(DrawRing, DrawsTheOutlineClippedToTheImage) {
  const RingCase cases[] = {
      {10, 10, 0, 63, {{10, 10}}},
      // N = 2, j = 3, 2, 2: sixteen pixels.
      {100, 100, 3, 60, {{97, 100}, {103, 100}, {100, 97}, {100, 103}, {99, 98}, {101, 98}, {99, 102},
                         {101, 102}, {98, 99}, {98, 101}, {102, 99}, {102, 101}, {98, 98}, {102, 98},
                         {98, 102}, {102, 102}}},
      // Only the points with non-negative coordinates: N = 3, j = 5, 4, 4, 4.
      {0, 0, 5, 58, {{0, 5}, {1, 4}, {2, 4}, {3, 4}, {5, 0}, {4, 1}, {4, 2}, {4, 3}}},
      // Past the right and bottom edges: what would wrap to the left is clipped.
      {319, 199, 2, 61, {{317, 199}, {319, 197}, {318, 198}}},
      // Negative centre, visible part only.
      {-2, 50, 3, 60, {{1, 50}, {0, 48}, {0, 52}, {0, 49}, {0, 51}}},
  };
  for (const RingCase& c : cases) {
    std::memset(Texture256, 0, kImageBufferBytes);
    DrawRing(c.x, c.y, c.r);
    uint8_t value = 0;
    EXPECT_EQ(LitPoints(&value), c.points) << c.x << "," << c.y << " r " << c.r;
    EXPECT_EQ(value, c.value) << c.x << "," << c.y << " r " << c.r;
  }
}

// A ring only brightens: a brighter pixel stays, a dimmer one is raised.
TEST(DrawRing, KeepsTheBrighterValue) {
  std::memset(Texture256, 0, kImageBufferBytes);
  At320(Texture256, 97, 100) = 61;
  At320(Texture256, 103, 100) = 60;
  At320(Texture256, 100, 97) = 59;
  DrawRing(100, 100, 3);
  EXPECT_EQ(At320(Texture256, 97, 100), 61);
  EXPECT_EQ(At320(Texture256, 103, 100), 60);
  EXPECT_EQ(At320(Texture256, 100, 97), 60);
}

// The plain statement of a ring: eight points per octant step, each kept
// to the image and raised to the ring's value.
void ReferenceRing(std::vector<uint8_t>& image, int x, int y, int r) {
  const int n = static_cast<int>(r / 1.4142);
  const auto value = static_cast<uint8_t>(63 - r);
  auto light = [&image, value](int px, int py) {
    if (px < 0 || px > 319 || py < 0 || py > 199) return;
    uint8_t& pixel = image[static_cast<size_t>(320 * py + px)];
    if (pixel < value) pixel = value;
  };
  for (int i = 0; i <= n; ++i) {
    int j = 0;
    while ((j + 1) * (j + 1) <= r * r - i * i) ++j;
    for (int si : {-1, 1}) {
      for (int sj : {-1, 1}) {
        light(x + si * i, y + sj * j);
        light(x + sj * j, y + si * i);
      }
    }
  }
}

// Rings that just fit on the image and rings one pixel over an edge, on a
// picture of random brightness: the same pixels as the plain statement.
TEST(DrawRing, RingsAtTheEdgesMatchThePlainStatement) {
  std::vector<uint8_t> expected(kImageBufferBytes);
  for (int r = 0; r <= 64; ++r) {
    const int centres[][2] = {{r, r},         {319 - r, 199 - r}, {r - 1, 100},   {320 - r, 100},
                              {160, r - 1},   {160, 200 - r},     {160, 100},     {r, 199 - r}};
    for (const auto& centre : centres) {
      FillRandom(Texture256, 64000, 70, static_cast<uint32_t>(r + 1));
      std::memset(Texture256 + 64000, 0, kImageBufferBytes - 64000);
      std::memcpy(expected.data(), Texture256, kImageBufferBytes);
      ReferenceRing(expected, centre[0], centre[1], r);
      DrawRing(static_cast<int16_t>(centre[0]), static_cast<int16_t>(centre[1]), static_cast<uint16_t>(r));
      ASSERT_EQ(Snapshot(Texture256, kImageBufferBytes), expected)
          << "centre " << centre[0] << "," << centre[1] << " r " << r;
    }
  }
}

// Radius 64 is the largest the square-root table serves (value 255); a larger
// one draws nothing rather than reading past the table.
TEST(DrawRing, DrawsNothingPastTheSquareRootTable) {
  std::memset(Texture256, 0, kImageBufferBytes);
  DrawRing(160, 100, 64);
  EXPECT_EQ(At320(Texture256, 160, 36), 255);
  EXPECT_EQ(At320(Texture256, 224, 100), 255);
  std::memset(Texture256, 0, kImageBufferBytes);
  DrawRing(160, 100, 65);
  DrawRing(160, 100, 300);
  uint8_t value = 0;
  EXPECT_TRUE(LitPoints(&value).empty());
}

}  // namespace
