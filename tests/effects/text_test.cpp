// DrawTextSolid, DrawTextGlow and their glyph routines, drawn with the test
// font (test_font.h): the columns each letter takes, the spaces, the wrap to
// the next row, the additive glow and the bounds of a smaller target.
#include "effects/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/embedded_data.h"
#include "image_helpers.h"
#include "shell/shared_buffers.h"
#include "test_font.h"

namespace {

// A length-prefixed string.
std::vector<uint8_t> Text(const std::string& characters) {
  std::vector<uint8_t> text(characters.size() + 1);
  text.front() = static_cast<uint8_t>(characters.size());
  std::copy(characters.begin(), characters.end(), text.begin() + 1);
  return text;
}

// What DrawGlyphSolid puts at glyph column k, row r of letter c, or -1 where
// the pixel is transparent.
int SolidPixel(char c, int k, int r) {
  const uint8_t v = TestFontPixel(kTestGlyphStarts[c - 'A'] + k, r);
  return v == 0 ? -1 : v + 144;
}

class SolidText : public testing::Test {
 protected:
  void SetUp() override { std::memset(ScreenBuffer, 0xEE, kImageBufferBytes); }
  // Checks that letter c starting at column x0 of rows y0.. is drawn solid,
  // its width columns from the font and the rest of the image untouched there.
  static void ExpectSolidLetter(char c, int x0, int y0, int width) {
    for (int r = 0; r < 41; ++r) {
      for (int k = 0; k < width; ++k) {
        const int expected = SolidPixel(c, k, r);
        ASSERT_EQ(At320(ScreenBuffer, x0 + k, y0 + r), expected < 0 ? 0xEE : expected)
            << c << " column " << k << " row " << r;
      }
    }
  }
  static bool ColumnUntouched(int x, int y0, int rows) {
    for (int r = 0; r < rows; ++r) {
      if (At320(ScreenBuffer, x, y0 + r) != 0xEE) return false;
    }
    return true;
  }
};

// The test font agrees with the glyph table the program uses.
TEST(TestFont, HasTheProgramsGlyphStarts) {
  for (int i = 0; i < 27; ++i) EXPECT_EQ(GlyphStartTable[i], kTestGlyphStarts[i]) << i;
}

// A takes columns 0-8 (advance 10, the last column the gap), B 10-18.
TEST_F(SolidText, SolidLettersTakeTheirColumnsAndSkipTheGap) {
  DrawTextSolid(0, 0, Text("AB").data());
  ExpectSolidLetter('A', 0, 0, 9);
  ExpectSolidLetter('B', 10, 0, 9);
  EXPECT_TRUE(ColumnUntouched(9, 0, 41));
  EXPECT_TRUE(ColumnUntouched(19, 0, 41));
  for (int x = 0; x < 320; ++x) ASSERT_EQ(At320(ScreenBuffer, x, 41), 0xEE) << x;
}

// I advances 4, the space 15: the second I starts at column 19.
TEST_F(SolidText, SpaceAdvancesFifteen) {
  DrawTextSolid(0, 0, Text("I I").data());
  ExpectSolidLetter('I', 0, 0, 3);
  ExpectSolidLetter('I', 19, 0, 3);
  for (int x = 3; x < 19; ++x) EXPECT_TRUE(ColumnUntouched(x, 0, 41)) << x;
}

TEST_F(SolidText, EmptyTextDrawsNothing) {
  DrawTextSolid(10, 10, Text("").data());
  uint8_t glow[32768];
  std::memset(glow, 0x11, sizeof glow);
  DrawTextGlow(glow, sizeof glow, 10, 10, Text("").data());
  for (int o = 0; o < kImageBufferBytes; ++o) ASSERT_EQ(ScreenBuffer[o], 0xEE) << o;
  for (uint8_t b : glow) ASSERT_EQ(b, 0x11);
}

// No clipping: past column 319 the text goes on at the left edge, one row
// further down (the offset only grows).
TEST_F(SolidText, RunsOnAtTheLeftEdgeOfTheNextRow) {
  DrawTextSolid(300, 20, Text("MW").data());  // M at 300, W at 311: W's last column is past 319
  ExpectSolidLetter('M', 300, 20, 10);
  for (int r = 0; r < 41; ++r) {
    for (int k = 0; k < 10; ++k) {
      const int x = 311 + k;
      const int expected = SolidPixel('W', k, r);
      const int screenX = x < 320 ? x : x - 320;
      const int screenY = x < 320 ? 20 + r : 21 + r;
      ASSERT_EQ(At320(ScreenBuffer, screenX, screenY), expected < 0 ? 0xEE : expected) << k << "," << r;
    }
  }
}

// Characters without a glyph are skipped and do not move the text on.
TEST_F(SolidText, SkipsCharactersWithoutAGlyph) {
  DrawTextSolid(0, 0, Text("A?[a\x01" "B").data());
  ExpectSolidLetter('A', 0, 0, 9);
  ExpectSolidLetter('B', 10, 0, 9);
  EXPECT_TRUE(ColumnUntouched(19, 0, 41));
}

// Glow: the even font rows, 16 times the value, added mod 256.
TEST(TextGlow, AddsSixteenTimesTheEvenFontRows) {
  std::vector<uint8_t> imageBytes(65536);
  uint8_t* image = imageBytes.data();
  FillRandom(image, 65536, 255, 60);
  const std::vector<uint8_t> beforeBytes = imageBytes;
  const uint8_t* before = beforeBytes.data();
  DrawTextGlow(image, 65536, 7, 3, Text("K").data());
  const int start = kTestGlyphStarts['K' - 'A'];
  for (int y = 0; y < 204; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int o = 320 * y + x;
      int expected = before[o];
      const int r = y - 3;
      const int k = x - 7;
      if (r >= 0 && r < 21 && k >= 0 && k < 10) expected = (expected + 16 * TestFontPixel(start + k, 2 * r)) % 256;
      ASSERT_EQ(image[o], expected) << x << "," << y;
    }
  }
}

// A pixel of 200 under a glyph pixel of 6 becomes 40; a long text changes 21 rows.
TEST(TextGlow, WrapsTheSumAndStaysTwentyOneRowsHigh) {
  std::vector<uint8_t> imageBytes(65536, 200);
  uint8_t* image = imageBytes.data();
  const int start = kTestGlyphStarts['S' - 'A'];
  int k = 0;
  while (TestFontPixel(start + k, 0) != 6) ++k;
  DrawTextGlow(image, 65536, 0, 10, Text("SUPERB TEXT").data());
  EXPECT_EQ(image[320 * 10 + k], 40);
  for (int y = 0; y < 204; ++y) {
    bool changed = false;
    for (int x = 0; x < 320; ++x) changed = changed || image[320 * y + x] != 200;
    EXPECT_EQ(changed, y >= 10 && y < 31) << y;
  }
}

// In a 32768-byte target the offsets wrap within that buffer: a glyph drawn
// across its end continues at its start (ASan guards the rest).
TEST(TextGlow, StaysInsideASmallerTarget) {
  std::vector<uint8_t> imageBytes(kTexture128Bytes, 0);
  uint8_t* image = imageBytes.data();
  DrawGlyphGlow(image, kTexture128Bytes, static_cast<uint16_t>(320 * 100), 'A');
  const int start = kTestGlyphStarts[0];
  for (int r = 0; r < 21; ++r) {
    for (int k = 0; k < 9; ++k) {
      const int o = (320 * (100 + r) + k) & 0x7FFF;
      ASSERT_EQ(image[o], 16 * TestFontPixel(start + k, 2 * r)) << k << "," << r;
    }
  }
}

// Every greeting, placed where the tunnel scene may put it furthest right and
// lowest (x 159, y 39), stays on its own rows of the 320 x 100 picture.
TEST(TextGlow, GreetingsStayInsideTheTunnelPicture) {
  for (int g = 0; g < kGreetingCount; ++g) {
    std::memset(Texture128, 0, kTexture128Bytes);
    const uint8_t* greeting = Greetings + kGreetingRecordBytes * g;
    ASSERT_LE(greeting[0], 20) << g;
    DrawTextGlow(Texture128, kTexture128Bytes, 159, 39, greeting);
    for (int o = 0; o < kTexture128Bytes; ++o) {
      if (Texture128[o] == 0) continue;
      ASSERT_GE(o % 320, 159) << "greeting " << g << " wrapped at offset " << o;
      ASSERT_GE(o / 320, 39) << "greeting " << g;
      ASSERT_LT(o / 320, 60) << "greeting " << g;
    }
  }
}

// A size that is not a power of two: only the largest power of two within it
// is written.
TEST(TextGlow, UsesThePowerOfTwoWithinAnOddSize) {
  std::vector<uint8_t> imageBytes(20000, 0);
  uint8_t* image = imageBytes.data();
  DrawTextGlow(image, 20000, 0, 45, Text("WWWWWWWWWWWWWWWWWWWW").data());
  int changedBelow = 0;
  for (int o = 0; o < 16384; ++o) changedBelow += image[o] != 0;
  EXPECT_GT(changedBelow, 0);
  for (int o = 16384; o < 20000; ++o) ASSERT_EQ(image[o], 0) << o;
}

}  // namespace
