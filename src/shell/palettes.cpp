// The three working palettes.
#include "shell/palettes.h"

uint8_t BasePalette[kPaletteBytes];
uint8_t ShownPalette[kPaletteBytes];
uint8_t SparePalette[kPaletteBytes];
