// Brightness scaling of palette entries, the way every scene fades or
// flashes: each component times a level, as an unsigned 16-bit product,
// shifted right, then limited.
//
//   ScalePalette(ShownPalette, BasePalette, 0, 16, level, 6, 255);   // fade, level 64 = 1:1
//   ScalePalette(SparePalette, BasePalette, 0, 256, flash, 5, 63);   // flash, level 32 = 1:1
#pragma once

#include <cstdint>

// For entries first..first+count-1 and each component:
// dest = min(limit, (uint16_t)(source * level) >> shift). Other entries keep
// their bytes.
void ScalePalette(uint8_t* dest, const uint8_t* source, int firstEntry, int entryCount,
                  uint16_t level, unsigned shift, uint8_t limit);
