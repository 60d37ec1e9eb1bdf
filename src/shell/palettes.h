// The three working palettes: 256 entries of (red, green, blue), 6 bits each.
// Only an uploaded palette is seen.
#pragma once

#include <cstdint>

inline constexpr int kPaletteBytes = 768;

extern uint8_t BasePalette[kPaletteBytes];
extern uint8_t ShownPalette[kPaletteBytes];
extern uint8_t SparePalette[kPaletteBytes];
