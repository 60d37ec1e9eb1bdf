// Rings drawn from the square and square-root tables.
#include "effects/particle_rings.h"

#include <algorithm>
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
  pixel = std::max(pixel, value);
}

// The maximum rule at a point known to lie on the image. (Always stored:
// a branch on the old value would be mispredicted all the time.)
inline void Light(uint8_t* pixel, uint8_t value) { *pixel = std::max(*pixel, value); }

// A ring whose every point lies on the image (|i|, |j| <= r, as SqrtTable
// is floor(sqrt)): the points straight from the centre's offset. All points
// of a ring take the same value under the maximum rule, so which of them is
// lit first makes no difference.
void DrawInsideRing(uint8_t* centre, uint16_t r2, uint16_t n, uint8_t value) {
  for (uint16_t i = 0; i <= n; ++i) {
    const int j = SqrtTable[r2 - SquareTable[i]];
    const int rowI = 320 * i;
    const int rowJ = 320 * j;
    Light(centre - rowJ - i, value);
    Light(centre + rowJ - i, value);
    Light(centre - rowJ + i, value);
    Light(centre + rowJ + i, value);
    Light(centre - rowI - j, value);
    Light(centre + rowI - j, value);
    Light(centre - rowI + j, value);
    Light(centre + rowI + j, value);
  }
}

}  // namespace

// Eight points for each step i of one octant.
void DrawRing(int16_t x, int16_t y, uint16_t r) {
  if (r > kLargestRadius) return;
  const uint16_t r2 = SquareTable[r];
  const auto n = static_cast<uint16_t>(std::trunc(r / kOctantDivisor));
  const auto value = static_cast<uint8_t>((63u - r) & 0xFFu);
  uint8_t* const image = Texture256;
  if (x >= r && x + r <= 319 && y >= r && y + r <= 199) {
    DrawInsideRing(image + 320 * y + x, r2, n, value);
    return;
  }
  const auto cx = static_cast<uint16_t>(x);
  const auto cy = static_cast<uint16_t>(y);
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
