// The font the effects tests draw with: every pixel of it follows from
// TestFontPixel, so a test can say exactly what a glyph puts where. The test
// program links this FontBitmap in place of the generated one.
#pragma once

#include <cstdint>

// Glyph starts of A..Z and the end of Z, as the font is laid out.
inline constexpr uint8_t kTestGlyphStarts[27] = {0,   10,  20,  27,  36,  46,  55,  63,  73,
                                                 77,  84,  95,  102, 113, 120, 128, 136, 144,
                                                 154, 160, 167, 175, 183, 194, 202, 210, 217};

// Font pixel (x, y): 0 in every glyph's gap column and from column 217 on,
// otherwise (x + 2y) mod 7, so strokes hold all of 0-6.
constexpr uint8_t TestFontPixel(int x, int y) {
  if (x >= kTestGlyphStarts[26]) return 0;
  for (int c = 0; c < 26; ++c) {
    if (x == kTestGlyphStarts[c + 1] - 1) return 0;
  }
  return static_cast<uint8_t>((x + 2 * y) % 7);
}
