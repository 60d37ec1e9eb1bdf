// UnpackNibbles, BuildBackdrop and BuildBumpTexture.
#include "effects/packed_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image_helpers.h"
#include "shell/shared_buffers.h"

namespace {

struct UnpackCase {
  uint8_t source;
  uint8_t bias;
  uint8_t left;
  uint8_t right;
};

// The two pixels are one 16-bit sum: only a carry out of the left pixel shows.
TEST(UnpackNibbles, FormsBothPixelsAsOneSixteenBitSum) {
  const UnpackCase cases[] = {
      {0xA5, 64, 74, 69},    // the vase scene's bias
      {0xA5, 0, 10, 5},      // start-up
      {0x0F, 250, 250, 9},   // the right pixel wraps on its own, nothing carries left
      {0xF0, 250, 9, 251},   // 15 + 250 carries into the right pixel
      {0xFF, 241, 0, 1},     // 256 in the left byte, 15 + 241 + 1 in the right
  };
  for (const UnpackCase& c : cases) {
    std::vector<uint8_t> source(kPackedImageBytes, 0);
    source[0] = c.source;
    std::vector<uint8_t> dest(16384, 0xEE);
    UnpackNibbles(source.data(), dest.data(), c.bias);
    EXPECT_EQ(dest[0], c.left) << "source " << int{c.source} << " bias " << int{c.bias};
    EXPECT_EQ(dest[1], c.right) << "source " << int{c.source} << " bias " << int{c.bias};
    EXPECT_EQ(dest[2], c.bias);
  }
}

// Byte i lands at 2i and 2i + 1, 128 wide without gaps; nothing past 16383.
TEST(UnpackNibbles, LaysOutTheImage128WideAndWritesNoMore) {
  std::vector<uint8_t> packed(kPackedImageBytes);
  const uint8_t* source = packed.data();
  FillRandom(packed.data(), kPackedImageBytes, 255, 1);
  std::memset(Texture128, 0xEE, kTexture128Bytes);
  UnpackNibbles(source, Texture128, 0);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      uint8_t byte = source[64 * y + x / 2];
      uint8_t expected = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
      ASSERT_EQ(Texture128[128 * y + x], expected) << x << "," << y;
    }
  }
  for (int o = 16384; o < kTexture128Bytes; ++o) ASSERT_EQ(Texture128[o], 0xEE) << o;
}

struct BackdropCase {
  uint8_t source;
  uint16_t shift;
  uint8_t pixels[5];
};

// a, a, mean, b, b with the shifted nibbles kept to 8 bits.
TEST(BuildBackdrop, WidensEachByteToFivePixels) {
  const BackdropCase cases[] = {
      {0x3C, 2, {12, 12, 30, 48, 48}},
      {0x3C, 0, {3, 3, 7, 12, 12}},
      {0xFF, 5, {224, 224, 96, 224, 224}},  // 448 mod 256 = 192, halved
      {0x9F, 4, {144, 144, 64, 240, 240}},  // the mean loses the carry: 384 mod 256, halved
      {0xFF, 8, {0, 0, 0, 0, 0}},           // every bit shifted out
  };
  for (const BackdropCase& c : cases) {
    std::vector<uint8_t> source(kPackedImageBytes, 0);
    const int r = 37;
    const int j = 50;
    source[64 * r + j] = c.source;
    std::memset(Texture256, 0xEE, kImageBufferBytes);
    BuildBackdrop(source.data(), Texture256, c.shift);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(At320(Texture256, 5 * j + k, 2 * r), c.pixels[k]) << "byte " << int{c.source} << " k " << k;
      EXPECT_EQ(At320(Texture256, 5 * j + k, 2 * r + 1), c.pixels[k]) << "byte " << int{c.source} << " k " << k;
    }
    EXPECT_EQ(At320(Texture256, 5 * j - 1, 2 * r), 0);
    EXPECT_EQ(At320(Texture256, 5 * j + 5, 2 * r), 0);
    EXPECT_EQ(At320(Texture256, 5 * j, 2 * r + 2), 0);
  }
}

// Only the top 100 source rows are read, and only bytes 0-63999 written.
TEST(BuildBackdrop, IgnoresTheBottomRowsAndTheSpareBytes) {
  std::vector<uint8_t> source(kPackedImageBytes, 0);
  std::memset(source.data() + 64 * 100, 0xFF, 64 * 28);
  std::memset(Texture256, 0xEE, kImageBufferBytes);
  BuildBackdrop(source.data(), Texture256, 2);
  for (int o = 0; o < 64000; ++o) ASSERT_EQ(Texture256[o], 0) << o;
  for (int o = 64000; o < kImageBufferBytes; ++o) ASSERT_EQ(Texture256[o], 0xEE) << o;
}

// Pixel (x, y) of the 256-wide map.
uint8_t At256(int x, int y) { return Texture256[256 * y + x]; }

// The smoothing is recursive (bytes above already new) and wraps: the corners
// of the mirrored map are neighbours of each other.
TEST(BuildBumpTexture, SmoothsTheMirroredCornersRecursively) {
  std::vector<uint8_t> source(kPackedImageBytes, 0);
  source[0] = 0xF0;  // pixel (0, 0) = 15
  BuildBumpTexture(source.data(), Texture256);
  struct Expected {
    int x, y;
    uint8_t value;
  };
  const Expected expected[] = {{0, 0, 60},   {255, 255, 30}, {0, 1, 30}, {1, 0, 18}, {255, 0, 18},
                               {0, 255, 18}, {255, 1, 15},   {1, 1, 0}};
  for (const Expected& e : expected) EXPECT_EQ(At256(e.x, e.y), e.value) << e.x << "," << e.y;
}

// A plain statement of the expansion: mirror, times 4, then the in-place
// descending smoothing with wrapping neighbours.
std::vector<uint8_t> ReferenceBumpTexture(const uint8_t* source) {
  std::vector<uint8_t> result(65536);
  uint8_t* map = result.data();
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      uint8_t byte = source[64 * y + x / 2];
      uint8_t v = static_cast<uint8_t>(4 * ((x % 2 == 0) ? byte >> 4 : byte & 0x0F));
      map[256 * y + x] = map[256 * y + 255 - x] = v;
      map[256 * (255 - y) + x] = map[256 * (255 - y) + 255 - x] = v;
    }
  }
  for (int o = 65535; o >= 1; --o) {
    int sum = map[(o + 1) & 0xFFFF] + map[(o - 1) & 0xFFFF] + map[(o + 256) & 0xFFFF] + map[(o - 256) & 0xFFFF];
    map[o] = static_cast<uint8_t>(sum / 4);
  }
  return result;
}

TEST(BuildBumpTexture, MatchesThePlainExpansionOnARandomImage) {
  std::vector<uint8_t> source(kPackedImageBytes);
  FillRandom(source.data(), kPackedImageBytes, 255, 7);
  BuildBumpTexture(source.data(), Texture256);
  EXPECT_EQ(Snapshot(Texture256, 65536), ReferenceBumpTexture(source.data()));
}

}  // namespace
