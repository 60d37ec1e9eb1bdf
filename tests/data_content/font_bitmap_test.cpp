// The font: every glyph inside its own columns, the gap columns and the
// unused columns empty, the letters' rows and stroke widths as designed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/embedded_data.h"
#include "font_bitmap.h"

namespace {

// First column of a capital's glyph. Only 'A'..'Z' may be passed, as the letter indexes the table
// directly.
int Start(char letter) { return GlyphStartTable[letter - 'A']; }
// The distance to the next glyph's start, less the one gap column. Z needs a 27th table entry for
// this, the end position 217.
int InkWidth(char letter) { return GlyphStartTable[letter - 'A' + 1] - Start(letter) - 1; }
uint8_t Pixel(int x, int y) { return FontBitmap[y * kFontColumns + x]; }

// Looks at all rows, so a single faint pixel makes the column count as used.
bool ColumnEmpty(int x) {
  for (int y = 0; y < kFontRows; ++y)
    if (Pixel(x, y) != 0) return false;
  return true;
}

bool GlyphRowInked(char letter, int y) {
  for (int k = 0; k < InkWidth(letter); ++k)
    if (Pixel(Start(letter) + k, y) != 0) return true;
  return false;
}

// Gives kFontRows for a blank glyph, a value that fails the row checks below.
int FirstInkedRow(char letter) {
  int y = 0;
  while (y < kFontRows && !GlyphRowInked(letter, y)) ++y;
  return y;
}

// The same search from the bottom; a blank glyph gives -1.
int LastInkedRow(char letter) {
  int y = kFontRows - 1;
  while (y >= 0 && !GlyphRowInked(letter, y)) --y;
  return y;
}

TEST(FontBitmapContent, Is256By41WithValuesUpToSix) {
  ASSERT_EQ(FontBitmapSize, static_cast<unsigned long>(kFontBytes));
  EXPECT_EQ(kFontBytes, 10496);
  // The maximum must be exactly 6, the value that the stroke measurements below count as one full
  // pixel.
  EXPECT_EQ(*std::max_element(FontBitmap, FontBitmap + kFontBytes), 6);
}

TEST(FontBitmapContent, GapColumnsAndTheColumnsAfterZAreEmpty) {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    EXPECT_TRUE(ColumnEmpty(Start(letter) + InkWidth(letter))) << letter << "'s gap column";
  // Z's own gap is column 216, so the unused part runs from 217 to the right edge.
  for (int x = GlyphStartTable[26]; x < kFontColumns; ++x) EXPECT_TRUE(ColumnEmpty(x)) << "column " << x;
  EXPECT_EQ(GlyphStartTable[26], 217);
}

// Together with the gap test this ties the start table to the pixels: a start or width that is off
// by one leaves an empty column at one end of the glyph.
TEST(FontBitmapContent, EveryGlyphFillsItsColumnsFromFirstToLast) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    EXPECT_FALSE(ColumnEmpty(Start(letter))) << letter;
    EXPECT_FALSE(ColumnEmpty(Start(letter) + InkWidth(letter) - 1)) << letter;
  }
}

TEST(FontBitmapContent, BodiesRunFromRowZeroOrOneToRow37Or38AndOnlyQGoesLower) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const int first = FirstInkedRow(letter);
    EXPECT_TRUE(first == 0 || first == 1) << letter << " starts at row " << first;
    const int last = LastInkedRow(letter);
    if (letter == 'Q') {
      EXPECT_EQ(last, 40) << "Q's tail";
    } else {
      EXPECT_TRUE(last == 37 || last == 38) << letter << " ends at row " << last;
    }
  }
}

TEST(FontBitmapContent, EveryGlyphHasSolidInk) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    int solid = 0;
    // Only fully covered pixels count, so a glyph made of soft edges alone does not pass.
    for (int y = 0; y < kFontRows; ++y)
      for (int k = 0; k < InkWidth(letter); ++k) solid += Pixel(Start(letter) + k, y) == 6 ? 1 : 0;
    EXPECT_GE(solid, 30) << letter;
  }
}

// The strokes crossing one row of a glyph, each as its ink width in pixels
// (coverage summed over the stroke's run of inked pixels).
std::vector<double> StrokeWidthsInRow(char letter, int y) {
  std::vector<double> widths;
  double run = 0;
  // Goes one column past the ink, where v is taken as 0, so that a stroke touching the right edge
  // is closed and stored too.
  for (int k = 0; k <= InkWidth(letter); ++k) {
    const int v = k < InkWidth(letter) ? Pixel(Start(letter) + k, y) : 0;
    if (v != 0) {
      // Edge pixels add their fraction: a run of 3, 6, 6 measures 0.5 + 1 + 1 = 2.5 pixels.
      run += v / 6.0;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  return widths;
}

// A row of one letter and the number of separate strokes it should cross there.
struct StrokeCase {
  char letter;
  int row;
  size_t strokes;
};

// Found by GoogleTest through overload lookup, so a failing case prints as "H row 10" and not as
// raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.letter << " row " << c.row; }

class StrokeWidths : public testing::TestWithParam<StrokeCase> {};

TEST_P(StrokeWidths, AreTwoToThreePixels) {
  const StrokeCase c = GetParam();
  const std::vector<double> widths = StrokeWidthsInRow(c.letter, c.row);
  // The count comes first: with no strokes found, the loop below would check nothing and pass.
  ASSERT_EQ(widths.size(), c.strokes) << c.letter << " row " << c.row;
  for (const double w : widths) {
    EXPECT_GE(w, 2.0) << c.letter << " row " << c.row;
    EXPECT_LE(w, 3.0) << c.letter << " row " << c.row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stems, StrokeWidths,
    testing::Values(StrokeCase{'I', 20, 1}, StrokeCase{'H', 10, 2}, StrokeCase{'H', 30, 2},
                    StrokeCase{'O', 20, 2}, StrokeCase{'U', 15, 2}, StrokeCase{'D', 25, 2},
                    StrokeCase{'E', 10, 1}, StrokeCase{'L', 20, 1}, StrokeCase{'T', 30, 1},
                    StrokeCase{'P', 28, 1}, StrokeCase{'A', 32, 2}, StrokeCase{'M', 33, 2}),
    [](const testing::TestParamInfo<StrokeCase>& param) {
      // The row is part of the name because H appears twice, and test names must be unique.
      return std::string(1, param.param.letter) + "_row" + std::to_string(param.param.row);
    });

TEST(FontBitmapContent, CrossbarsAreHorizontalStrokesOfTheSameWeight) {
  // Down the middle column of H, the crossbar is one stroke of 2-3 rows.
  const int x = Start('H') + InkWidth('H') / 2;
  double run = 0;
  int runs = 0;
  // The extra step past the last row closes a run that reaches the bottom edge, as in
  // StrokeWidthsInRow.
  for (int y = 0; y <= kFontRows; ++y) {
    const int v = y < kFontRows ? Pixel(x, y) : 0;
    if (v != 0) {
      run += v / 6.0;
    } else if (run > 0) {
      ++runs;
      EXPECT_GE(run, 2.0);
      EXPECT_LE(run, 3.0);
      run = 0;
    }
  }
  // Also fails when the column is empty, in which case the width checks above never ran.
  EXPECT_EQ(runs, 1);
}

}  // namespace
