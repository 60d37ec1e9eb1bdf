// The two packed images: format, value ranges, histogram shares, and the
// texture's seamless tiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/embedded_data.h"
#include "image_levels.h"
#include "quantile_levels.h"

namespace {

std::array<int, 16> Histogram(const ImageLevels& levels) {
  std::array<int, 16> counts{};
  for (const uint8_t v : levels) ++counts[v];
  return counts;
}

double Share(int count) { return static_cast<double>(count) / kImagePixels; }

uint8_t At(const ImageLevels& levels, int x, int y) {
  return levels[static_cast<size_t>(y * kImageSide + x)];
}

// How much the pixels on either side of each column boundary differ (mean
// over the rows), boundary b lying between columns b and b + 1; boundary 127
// is where the image meets its own copy when repeated. With `vertical` the
// same for row boundaries.
std::array<double, kImageSide> BoundaryDifferences(const ImageLevels& levels, bool vertical) {
  std::array<double, kImageSide> d{};
  for (int b = 0; b < kImageSide; ++b) {
    int sum = 0;
    for (int i = 0; i < kImageSide; ++i) {
      const int next = (b + 1) % kImageSide;
      sum += vertical ? std::abs(At(levels, i, b) - At(levels, i, next))
                      : std::abs(At(levels, b, i) - At(levels, next, i));
    }
    d[static_cast<size_t>(b)] = static_cast<double>(sum) / kImageSide;
  }
  return d;
}

// A seam shows as a boundary that differs more than the boundaries beside
// it. The wrap-around boundary must stand out no more than the most
// prominent interior boundary does.
struct SeamScores {
  double wrap;
  double largestInterior;
};

SeamScores ScoreSeams(const ImageLevels& levels, bool vertical) {
  const std::array<double, kImageSide> d = BoundaryDifferences(levels, vertical);
  auto excess = [&](int b) {
    const auto at = [&](int k) { return d[static_cast<size_t>((k + kImageSide) % kImageSide)]; };
    return at(b) - (at(b - 1) + at(b + 1)) / 2;
  };
  SeamScores scores{excess(kImageSide - 1), -1e9};
  for (int b = 1; b < kImageSide - 2; ++b) scores.largestInterior = std::max(scores.largestInterior, excess(b));
  return scores;
}

bool TilesSeamlessly(const ImageLevels& levels) {
  for (const bool vertical : {false, true}) {
    const SeamScores s = ScoreSeams(levels, vertical);
    if (s.wrap > s.largestInterior) return false;
  }
  return true;
}

TEST(PackedImages, BothHoldOneImageOf128By128Nibbles) {
  EXPECT_EQ(PackedPictureSize, 8192UL);
  EXPECT_EQ(PackedTextureSize, 8192UL);
}

TEST(PackedImages, PackingPutsTheLeftPixelInTheHighNibble) {
  ImageLevels levels{};
  levels[0] = 0xA;
  levels[1] = 0x5;
  levels[kImagePixels - 1] = 0xF;
  const PackedImage packed = PackLevels(levels);
  EXPECT_EQ(packed[0], 0xA5);
  EXPECT_EQ(packed[kPackedImageBytes - 1], 0x0F);
  EXPECT_EQ(UnpackLevels(packed.data()), levels);
}

TEST(PackedPictureContent, AllLevelsOccurWithLevelThreeMostCommonAndZeroNext) {
  const std::array<int, 16> counts = Histogram(UnpackLevels(PackedPicture));
  for (size_t level = 0; level < 16; ++level) {
    EXPECT_GT(counts[level], 0) << "level " << level;
    if (level != 3) {
      EXPECT_GT(counts[3], counts[level]) << "level " << level;
    }
    if (level != 3 && level != 0) {
      EXPECT_GT(counts[0], counts[level]) << "level " << level;
    }
  }
  EXPECT_NEAR(Share(counts[3]), 0.20, 0.03);
}

TEST(PackedTextureContent, UsesLevelsUpToThirteenWithAboutAThirdBlack) {
  const std::array<int, 16> counts = Histogram(UnpackLevels(PackedTexture));
  EXPECT_EQ(counts[14], 0);
  EXPECT_EQ(counts[15], 0);
  EXPECT_GT(counts[13], 0);
  EXPECT_NEAR(Share(counts[0]), 0.36, 0.03);
}

TEST(PackedTextureContent, TilesWithoutSeams) {
  const ImageLevels texture = UnpackLevels(PackedTexture);
  for (const bool vertical : {false, true}) {
    const SeamScores s = ScoreSeams(texture, vertical);
    EXPECT_LE(s.wrap, s.largestInterior) << (vertical ? "top to bottom" : "left to right");
  }
}

TEST(PackedTextureContent, SeamMeasureCatchesAnImageThatDoesNotTile) {
  ImageLevels texture = UnpackLevels(PackedTexture);
  EXPECT_TRUE(TilesSeamlessly(texture));
  // The same clouds brightening gradually to the right: smooth inside, a
  // step of 7 levels where the right edge meets the left one.
  for (int y = 0; y < kImageSide; ++y) {
    for (int x = 0; x < kImageSide; ++x) {
      uint8_t& v = texture[static_cast<size_t>(y * kImageSide + x)];
      v = static_cast<uint8_t>(std::min(13, v + x / 16));
    }
  }
  EXPECT_FALSE(TilesSeamlessly(texture));
  // A soft ramp: smooth inside, a jump from 13 back to 0 at the wrap.
  ImageLevels ramp{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      ramp[static_cast<size_t>(y * kImageSide + x)] = static_cast<uint8_t>(x * 14 / kImageSide);
  EXPECT_FALSE(TilesSeamlessly(ramp));
}

TEST(QuantiseByShares, MeetsTheSharesAndKeepsEqualValuesTogether) {
  // Values 0..127 by column: 128 distinct values, each held by a whole column.
  ImageField field{};
  for (int i = 0; i < kImagePixels; ++i) field[static_cast<size_t>(i)] = i % kImageSide;
  std::array<double, 16> shares{};
  shares[0] = 0.25;  // columns 0-31
  shares[3] = 0.5;   // columns 32-95
  shares[15] = 0.25; // columns 96-127
  const ImageLevels levels = QuantiseByShares(field, shares);
  for (int x = 0; x < kImageSide; ++x) {
    const int expected = x < 32 ? 0 : x < 96 ? 3 : 15;
    for (int y = 0; y < kImageSide; ++y) ASSERT_EQ(At(levels, x, y), expected) << "x " << x << " y " << y;
  }
}

TEST(QuantiseByShares, SplitsNoRunOfEqualValuesAcrossTwoLevels) {
  // Half the pixels hold one value; a share boundary falling inside them
  // must move the whole run to one level.
  ImageField field{};
  for (int i = 0; i < kImagePixels; ++i) field[static_cast<size_t>(i)] = i < kImagePixels / 2 ? 1.0 : 2.0 + i;
  std::array<double, 16> shares{};
  shares[0] = 0.3;
  shares[1] = 0.7;
  const ImageLevels levels = QuantiseByShares(field, shares);
  for (int i = 1; i < kImagePixels / 2; ++i) ASSERT_EQ(levels[static_cast<size_t>(i)], levels[0]);
}

}  // namespace
