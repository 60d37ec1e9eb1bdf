// Usage: FontImage font = GenerateFontBitmap();   // -> font_bitmap.bin
//
// The show's font: 256 columns x 41 rows, one byte per pixel (pixel (x, y)
// at 256*y + x), values 0 (transparent) to 6 (solid). The capitals A-Z stand
// side by side in the columns GlyphStartTable gives them; each glyph's last
// advance column and columns 217-255 stay empty.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pen_path.h"

inline constexpr int kFontColumns = 256;
inline constexpr int kFontRows = 41;
inline constexpr int kFontBytes = kFontColumns * kFontRows;
inline constexpr int kFontLevels = 6;  // the value of a fully covered pixel

using FontImage = std::array<uint8_t, kFontBytes>;

// Anti-aliased coverage (0-6) of a glyph's strokes, rendered at 8x8 samples
// per pixel into the cell of `width` columns starting at font column `left`.
void RenderStrokes(const std::vector<PenPath>& strokes, int left, int width, FontImage& font);

// Renders all 26 letters into their columns.
FontImage GenerateFontBitmap();
