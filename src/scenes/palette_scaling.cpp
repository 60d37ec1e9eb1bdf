// Palette brightness scaling.
#include "scenes/palette_scaling.h"

// The product keeps 16 bits, as the original's word arithmetic did.
void ScalePalette(uint8_t* dest, const uint8_t* source, int firstEntry, int entryCount,
                  uint16_t level, unsigned shift, uint8_t limit) {
  for (int i = 3 * firstEntry; i < 3 * (firstEntry + entryCount); ++i) {
    auto product = static_cast<uint16_t>(static_cast<uint32_t>(source[i]) * level);
    auto scaled = static_cast<uint16_t>(product >> shift);
    dest[i] = static_cast<uint8_t>(scaled > limit ? limit : scaled);
  }
}
