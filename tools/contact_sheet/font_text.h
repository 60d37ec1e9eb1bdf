// Usage: FontText font{bitmap.data()};
//        font.Draw(sheet, 20, 10, "PACKED PICTURE", {.scale = 1, .rowStep = 2, .ink = kLabelInk});
//
// Sets text in the show's own font on the contact sheet: letters from the
// font bitmap (256 x 41, values 0-6) at the columns of GlyphStartTable, a
// space advancing 15. A row step of 2 takes only the even bitmap rows, as
// the glowing greetings do (half height); 1 draws the full 41 rows.
#pragma once

#include <string>

#include "rgb_canvas.h"

struct TextStyle {
  int scale = 1;    // each font pixel becomes scale x scale sheet pixels
  int rowStep = 1;  // 1: full height, 2: every second bitmap row
  Rgb ink{255, 255, 255};
};

struct FontText {
  const unsigned char* bitmap;  // 256 x 41 bytes

  // Blends the text's glyphs over the sheet with the top-left corner at (x, y).
  void Draw(RgbCanvas& canvas, int x, int y, const std::string& text, const TextStyle& style) const;
  // Height in sheet pixels of a line drawn with the style.
  static int LineHeight(const TextStyle& style);
};
