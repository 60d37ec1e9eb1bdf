// BlurBytes320, BlurScreenWords and FireBlur: single-pixel results that show
// the recursion and the pair reads, the fire's fade, and equality with a
// plain statement of each filter on random images.
#include "effects/blur_filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/cpu_levels.h"
#include "image_helpers.h"
#include "shell/shared_buffers.h"

namespace {

// The pair filter as written: one 16-bit sum of four words per pair, current
// contents, descending, optional fade.
void ReferencePairFilter(uint8_t* b, int first, bool fade) {
  auto word = [b](int k) { return b[k & 0xFFFF] | (b[(k + 1) & 0xFFFF] << 8); };
  for (int o = first; o >= 2; o -= 2) {
    int sum = (word(o + 1) + word(o - 1) + word(o - 320) + word(o + 320)) & 0xFFFF;
    int low = (sum & 0xFF) >> 2;
    int high = (sum >> 8) >> 2;
    if (fade && low >= 2) low -= 2;
    if (fade && high >= 2) high -= 2;
    b[o] = static_cast<uint8_t>(low);
    b[o + 1] = static_cast<uint8_t>(high);
  }
}

struct PixelValue {
  int x, y;
  uint8_t value;
};

// A 320-wide image of zeros with one pixel of 60 at (100, 100).
void SinglePixelImage(uint8_t* buffer) {
  std::memset(buffer, 0, kImageBufferBytes);
  At320(buffer, 100, 100) = 60;
}

TEST(BlurBytes320, IsRecursiveAndNotSymmetric) {
  SinglePixelImage(Texture256);
  BlurBytes320(Texture256, 64320);
  const PixelValue expected[] = {{101, 100, 15}, {100, 101, 15}, {100, 100, 7}, {99, 100, 2}, {99, 101, 3},
                                 {101, 99, 3},   {100, 99, 2},   {99, 99, 1},   {101, 101, 0}};
  for (const PixelValue& e : expected) EXPECT_EQ(At320(Texture256, e.x, e.y), e.value) << e.x << "," << e.y;
}

// The floor mean holds for any byte values; byte 0 and bytes past last stay.
TEST(BlurBytes320, TakesTheFullMeanAndWritesOnlyBytesLastDownToOne) {
  std::memset(Texture256, 0, kImageBufferBytes);
  Texture256[0] = 200;
  Texture256[64321] = 250;
  const int o = 320 * 10 + 11;
  Texture256[o - 1] = 255;  // the two neighbours not yet filtered when o is
  Texture256[o - 320] = 255;
  BlurBytes320(Texture256, 64320);
  EXPECT_EQ(Texture256[0], 200);
  EXPECT_EQ(Texture256[64321], 250);
  EXPECT_EQ(Texture256[64001], 62);  // 250 / 4: row 201 is read below row 200
  EXPECT_EQ(Texture256[o], 127);     // 510 / 4, the sum wider than a byte
}

TEST(BlurScreenWords, ComputesBothPixelsOfAPairFromOneSetOfReads) {
  SinglePixelImage(ScreenBuffer);
  BlurScreenWords();
  const PixelValue expected[] = {{101, 100, 15}, {100, 101, 15}, {100, 100, 3}, {99, 100, 1},
                                 {99, 101, 3},   {101, 99, 3},   {100, 99, 0}};
  for (const PixelValue& e : expected) EXPECT_EQ(At320(ScreenBuffer, e.x, e.y), e.value) << e.x << "," << e.y;
}

// Above 63 the low byte's carry raises the pair's second pixel.
TEST(BlurScreenWords, CarriesOutOfTheFirstPixelIntoTheSecond) {
  std::memset(ScreenBuffer, 0, kImageBufferBytes);
  const int o = 32000;
  ScreenBuffer[o - 1] = 200;
  ScreenBuffer[o + 1] = 100;
  ScreenBuffer[o - 319] = 1;
  BlurScreenWords();
  // Pixel o: (200 + 100) mod 256 = 44, a quarter is 11. Pixel o + 1: the new
  // 25 at o + 2 and at o + 321 (both from the 100), the 1 above, plus the
  // carry: 52 / 4 = 13 where the carry-free sum would give 12.
  EXPECT_EQ(ScreenBuffer[o], 11);
  EXPECT_EQ(ScreenBuffer[o + 1], 13);
  EXPECT_EQ(ScreenBuffer[o + 2], 25);
  EXPECT_EQ(ScreenBuffer[o + 321], 25);
}

TEST(BlurScreenWords, NeverWritesBytesZeroAndOneOrPast64321) {
  FillRandom(ScreenBuffer, kImageBufferBytes, 63, 3);
  const std::vector<uint8_t> snapshot = Snapshot(ScreenBuffer, kImageBufferBytes);
  const uint8_t* before = snapshot.data();
  BlurScreenWords();
  EXPECT_EQ(ScreenBuffer[0], before[0]);
  EXPECT_EQ(ScreenBuffer[1], before[1]);
  for (int o = 64322; o < kImageBufferBytes; ++o) ASSERT_EQ(ScreenBuffer[o], before[o]) << o;
}

struct RandomCase {
  int maxValue;
  uint32_t seed;
};

// Pixels below 64 (the callers' range) and any bytes at all (carries).
const RandomCase kRandomCases[] = {{15, 11}, {63, 12}, {255, 13}};

TEST(FireBlur, FadesTheSinglePixel) {
  SinglePixelImage(Texture256);
  FireBlur();
  const PixelValue expected[] = {{101, 100, 13}, {100, 101, 13}, {100, 100, 1}, {99, 101, 1}, {101, 99, 1}};
  for (const PixelValue& e : expected) EXPECT_EQ(At320(Texture256, e.x, e.y), e.value) << e.x << "," << e.y;
}

// Each row sees the row below already faded: one pass clears a picture of
// ones, all but the two bytes the filter never writes.
TEST(FireBlur, ClearsAPictureOfOnesInOnePass) {
  std::memset(Texture256, 1, 64000);
  std::memset(Texture256 + 64000, 0, kImageBufferBytes - 64000);
  FireBlur();
  EXPECT_EQ(Texture256[0], 1);
  EXPECT_EQ(Texture256[1], 1);
  for (int o = 2; o < 64000; ++o) ASSERT_EQ(Texture256[o], 0) << o;
}

// Both pair filters against the plain statement, over the whole buffer, with
// every loop this processor runs.
TEST(PairFilters, MatchThePlainPairFilterOnRandomImages) {
  struct Filter {
    const char* name;
    void (*run)();
    uint8_t* buffer;
    int first;
    bool fade;
  };
  const Filter filters[] = {{"BlurScreenWords", BlurScreenWords, ScreenBuffer, 64320, false},
                            {"FireBlur", FireBlur, Texture256, 64000, true}};
  std::vector<uint8_t> expected(kImageBufferBytes);
  const KeepCpuLevel keep;
  for (CpuLevel level : CpuLevelsHere()) {
    UseCpuLevel(level);
    for (const Filter& f : filters) {
      for (const RandomCase& c : kRandomCases) {
        FillRandom(f.buffer, kImageBufferBytes, c.maxValue, c.seed);
        std::memcpy(expected.data(), f.buffer, kImageBufferBytes);
        ReferencePairFilter(expected.data(), f.first, f.fade);
        f.run();
        ASSERT_EQ(Snapshot(f.buffer, kImageBufferBytes), expected)
            << f.name << ", values up to " << c.maxValue << ", level " << CpuLevelName(level);
      }
    }
  }
}

}  // namespace
