// A 5x7 pixel font for the picture's labels: lower-case letters, digits
// and ": . -".
//
//   const uint8_t* rows = LabelGlyph('a');  // 7 rows, bit 4 = left pixel
#pragma once

#include <cstdint>

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// The glyph's rows, or nullptr for a character the font does not have
// (a space draws nothing).
const uint8_t* LabelGlyph(char c);
