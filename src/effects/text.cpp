// Laying out and drawing the proportional font.
#include "effects/text.h"

#include <bit>

#include "data/embedded_data.h"
#include "shell/shared_buffers.h"

namespace {

constexpr int kWidth = 320;
constexpr int kFontWidth = 256;
constexpr int kFontRows = 41;
constexpr int kGlowRows = 21;
constexpr uint8_t kSpace = ' ';
constexpr uint16_t kSpaceAdvance = 15;
constexpr uint8_t kSolidBase = 144;

// Whether c has a glyph; GlyphStartTable covers 'A' to 'Z' and the end.
inline bool HasGlyph(uint8_t c) { return c >= 'A' && c <= 'Z'; }

// First font column of glyph c.
inline int GlyphStart(uint8_t c) { return GlyphStartTable[c - 'A']; }

// Distance from a glyph's first column to the next character; the last
// column of it is the empty gap, which is not drawn.
inline uint16_t GlyphAdvance(uint8_t c) {
  return static_cast<uint16_t>(GlyphStartTable[c - 'A' + 1] - GlyphStartTable[c - 'A']);
}

// The largest power of two that fits in targetBytes, minus one, as a mask on
// 16-bit offsets.
inline uint16_t OffsetMask(uint32_t targetBytes) {
  if (targetBytes >= 65536u) return 0xFFFF;
  return static_cast<uint16_t>(std::bit_floor(targetBytes) - 1u);
}

// The layout both text routines share: position = 320y + x, then each glyph
// drawn and passed by its advance, each space passed by 15.
template <typename DrawGlyph>
void LayOutText(int16_t x, int16_t y, const uint8_t* text, DrawGlyph drawGlyph) {
  auto position = static_cast<uint16_t>(kWidth * static_cast<uint16_t>(y) + static_cast<uint16_t>(x));
  const uint8_t length = text[0];
  for (int i = 1; i <= length; ++i) {
    const uint8_t c = text[i];
    if (c == kSpace) {
      position = static_cast<uint16_t>(position + kSpaceAdvance);
    } else if (HasGlyph(c)) {
      drawGlyph(position, c);
      position = static_cast<uint16_t>(position + GlyphAdvance(c));
    }
  }
}

}  // namespace

// Half height: font rows 0, 2, ..., 40 become image rows 0-20.
void DrawGlyphGlow(uint8_t* target, uint32_t targetBytes, uint16_t position, uint8_t c) {
  if (!HasGlyph(c) || targetBytes == 0) return;
  const uint16_t mask = OffsetMask(targetBytes);
  const uint8_t* column = FontBitmap + GlyphStart(c);
  const int width = GlyphAdvance(c) - 1;
  for (int r = 0; r < kGlowRows; ++r) {
    const uint8_t* font = column + 2 * r * kFontWidth;
    const auto rowStart = static_cast<uint16_t>(position + kWidth * r);
    // Font value 0 adds nothing, so every pixel is stored, without a branch.
    for (int k = 0; k < width; ++k) {
      uint8_t& pixel = target[static_cast<uint16_t>(rowStart + k) & mask];
      pixel = static_cast<uint8_t>(pixel + 16 * font[k]);
    }
  }
}

// Full height in palette entries 145-150.
void DrawGlyphSolid(uint16_t position, uint8_t c) {
  if (!HasGlyph(c)) return;
  const uint8_t* column = FontBitmap + GlyphStart(c);
  const int width = GlyphAdvance(c) - 1;
  for (int r = 0; r < kFontRows; ++r) {
    const uint8_t* font = column + r * kFontWidth;
    const auto rowStart = static_cast<uint16_t>(position + kWidth * r);
    for (int k = 0; k < width; ++k) {
      const uint8_t v = font[k];
      if (v != 0) ScreenBuffer[static_cast<uint16_t>(rowStart + k)] = static_cast<uint8_t>(v + kSolidBase);
    }
  }
}

// The glowing greetings.
void DrawTextGlow(uint8_t* target, uint32_t targetBytes, int16_t x, int16_t y, const uint8_t* text) {
  LayOutText(x, y, text, [&](uint16_t position, uint8_t c) { DrawGlyphGlow(target, targetBytes, position, c); });
}

// The finale's captions.
void DrawTextSolid(int16_t x, int16_t y, const uint8_t* text) {
  LayOutText(x, y, text, [](uint16_t position, uint8_t c) { DrawGlyphSolid(position, c); });
}
