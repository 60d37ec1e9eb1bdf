// Rings drawn from the square and square-root tables.
#include "effects/particle_rings.h"

#include <cmath>

#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

namespace {

// The octant's end, i <= r / 1.4142 (four decimals, not sqrt(2)).
constexpr double kOctantDivisor = 1.4142;
// SqrtTable ends at 4096 = 64 * 64.
constexpr uint16_t kLargestRadius = 64;

// The maximum rule at one point; negative coordinates turn into large
// unsigned ones and are clipped with the right and bottom edges.
inline void LightPoint(uint8_t* image, uint16_t px, uint16_t py, uint8_t value) {
  if (px > 319 || py > 199) return;
  uint8_t& pixel = image[static_cast<uint16_t>(RowOffsetTable[py] + px)];
  if (pixel <= value) pixel = value;
}

}  // namespace

// Eight points for each step i of one octant.
void DrawRing(int16_t x, int16_t y, uint16_t r) {
  if (r > kLargestRadius) return;
  const uint16_t r2 = SquareTable[r];
  const auto n = static_cast<uint16_t>(std::trunc(r / kOctantDivisor));
  const auto value = static_cast<uint8_t>((63u - r) & 0xFFu);
  const auto cx = static_cast<uint16_t>(x);
  const auto cy = static_cast<uint16_t>(y);
  uint8_t* const image = Texture256;
  for (uint16_t i = 0; i <= n; ++i) {
    const uint16_t j = SqrtTable[r2 - SquareTable[i]];
    LightPoint(image, static_cast<uint16_t>(cx - i), static_cast<uint16_t>(cy - j), value);
    LightPoint(image, static_cast<uint16_t>(cx - i), static_cast<uint16_t>(cy + j), value);
    LightPoint(image, static_cast<uint16_t>(cx + i), static_cast<uint16_t>(cy - j), value);
    LightPoint(image, static_cast<uint16_t>(cx + i), static_cast<uint16_t>(cy + j), value);
    LightPoint(image, static_cast<uint16_t>(cx - j), static_cast<uint16_t>(cy - i), value);
    LightPoint(image, static_cast<uint16_t>(cx - j), static_cast<uint16_t>(cy + i), value);
    LightPoint(image, static_cast<uint16_t>(cx + j), static_cast<uint16_t>(cy - i), value);
    LightPoint(image, static_cast<uint16_t>(cx + j), static_cast<uint16_t>(cy + i), value);
  }
}
