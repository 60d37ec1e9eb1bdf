// The contact sheet's layout and its labels in the 5x7 font.
#include "platform/capture/contact_sheet.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/capture/pixel_font.h"

namespace {

uint8_t RedAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  return rgb[3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))];
}

TEST(PixelFont, GlyphsAreFiveByASeven) {
  // '1': the stem in the middle column, the foot across three columns.
  const uint8_t* one = PixelGlyph('1');
  EXPECT_EQ(one[1], 0x0C);
  EXPECT_EQ(one[6], 0x0E);
  EXPECT_EQ(PixelGlyph('t'), PixelGlyph('T'));
  EXPECT_EQ(PixelGlyph('%'), PixelGlyph('?'));
  EXPECT_EQ(PixelTextWidth(""), 0);
  EXPECT_EQ(PixelTextWidth("AB"), 11);
}

TEST(PixelFont, DrawingSetsExactlyTheGlyphsPixelsAndClips) {
  const int width = 8;
  const int height = 8;
  std::vector<uint8_t> rgb(3 * width * height, 0);
  DrawPixelText(rgb.data(), width, height, 4, 1, "L", 0xFF0000);
  // 'L': left column rows 0-6, bottom row across; columns 4-7 are visible.
  for (int y = 1; y <= 7; ++y) EXPECT_EQ(RedAt(rgb, width, 4, y), 255) << y;
  for (int x = 5; x < 8; ++x) EXPECT_EQ(RedAt(rgb, width, x, 7), 255) << x;
  EXPECT_EQ(RedAt(rgb, width, 5, 6), 0);
  EXPECT_EQ(RedAt(rgb, width, 3, 7), 0);
  DrawPixelText(rgb.data(), width, height, -10, -10, "WWW", 0xFFFFFF);  // all outside
}

TEST(ContactSheet, RowsOfFourWithLabelsUnderThePictures) {
  ContactSheet sheet;
  std::vector<uint8_t> picture(3 * kSheetPictureWidth * kSheetPictureHeight, 200);
  for (int i = 0; i < 5; ++i) sheet.Add(picture.data(), "0:05.0 OXLIN");
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb = sheet.Compose(&width, &height);
  EXPECT_EQ(width, 4 + 4 * (320 + 4));
  EXPECT_EQ(height, 4 + 2 * (240 + 11 + 4));
  EXPECT_EQ(RedAt(rgb, width, 4, 4), 200);          // first picture's corner
  EXPECT_EQ(RedAt(rgb, width, 3, 4), 24);           // gap
  EXPECT_EQ(RedAt(rgb, width, 4 + 324, 4), 200);    // second picture
  EXPECT_EQ(RedAt(rgb, width, 4, 4 + 255), 200);        // the fifth starts the second row
  EXPECT_EQ(RedAt(rgb, width, 4 + 324, 4 + 255), 24);   // and is alone there
  // The label's first '0' has its top row at columns 1-3 of the glyph.
  EXPECT_EQ(RedAt(rgb, width, 4 + 2 + 1, 4 + 240 + 2), 0xE0);
  EXPECT_EQ(RedAt(rgb, width, 4 + 2 + 0, 4 + 240 + 2), 24);
}

TEST(FormatShowTime, MinutesSecondsTenths) {
  EXPECT_EQ(FormatShowTime(0), "0:00.0");
  EXPECT_EQ(FormatShowTime(5'000'000'000), "0:05.0");
  EXPECT_EQ(FormatShowTime(65'190'000'000), "1:05.1");
  EXPECT_EQ(FormatShowTime(134'999'999'999), "2:14.9");
}

}  // namespace
