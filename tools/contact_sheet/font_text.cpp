// Text in the show's font on the contact sheet.
#include "font_text.h"

#include "data/embedded_data.h"

namespace {
constexpr int kColumns = 256;
constexpr int kRows = 41;
constexpr int kSpaceAdvance = 15;
}  // namespace

// Blends the text's glyphs over the sheet with the top-left corner at (x, y).
void FontText::Draw(RgbCanvas& canvas, int x, int y, const std::string& text, const TextStyle& style) const {
  int pen = x;
  for (const char ch : text) {
    if (ch < 'A' || ch > 'Z') {  // a space, or a character the font lacks
      pen += kSpaceAdvance * style.scale;
      continue;
    }
    const int start = GlyphStartTable[ch - 'A'];
    const int advance = GlyphStartTable[ch - 'A' + 1] - start;
    for (int row = 0, line = 0; row < kRows; row += style.rowStep, ++line) {
      for (int k = 0; k < advance - 1; ++k) {
        const int v = bitmap[row * kColumns + start + k];
        if (v == 0) continue;
        for (int sy = 0; sy < style.scale; ++sy) {
          for (int sx = 0; sx < style.scale; ++sx) {
            const int px = pen + k * style.scale + sx, py = y + line * style.scale + sy;
            canvas.Set(px, py, Blend(canvas.Get(px, py), style.ink, v * 255 / 6));
          }
        }
      }
    }
    pen += advance * style.scale;
  }
}

// Height in sheet pixels of a line drawn with the style.
int FontText::LineHeight(const TextStyle& style) {
  return (kRows + style.rowStep - 1) / style.rowStep * style.scale;
}
