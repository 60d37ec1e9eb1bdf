// The light map: concentric outlines drawn outward by eightfold symmetry.
#include "effects/light_map.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kCentre = 64;
constexpr int kMapSide = 128;
constexpr int kClearedBytes = 32000;
// The step between outlines, just below sqrt(2)/2 at nine decimals: for
// even k, r*r falls just below the integer k*k/2.
constexpr double kRadiusStep = 0.707106781;
// The octant's end, i <= r / 1.4142 (four decimals, not sqrt(2)).
constexpr double kOctantDivisor = 1.4142;

// One map pixel; pixels off the 128 x 128 map (only for radii above 63) are
// dropped instead of landing in other rows or past the buffer.
void PutLightPixel(uint8_t* target, int x, int y, uint8_t value) {
  if (x < 0 || x >= kMapSide || y < 0 || y >= kMapSide) return;
  target[kMapSide * y + x] = value;
}

// The outline of radius r in one value, eight points per step of i.
void DrawLightOutline(uint8_t* target, double r, uint8_t value) {
  const auto r2 = static_cast<uint16_t>(std::trunc(r * r));
  const auto n = static_cast<int>(std::trunc(r / kOctantDivisor));
  for (int i = 0; i <= n; ++i) {
    const auto j = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(r2 - i * i))));
    PutLightPixel(target, kCentre - i, kCentre - j, value);
    PutLightPixel(target, kCentre - i, kCentre + j, value);
    PutLightPixel(target, kCentre + i, kCentre - j, value);
    PutLightPixel(target, kCentre + i, kCentre + j, value);
    PutLightPixel(target, kCentre - j, kCentre - i, value);
    PutLightPixel(target, kCentre - j, kCentre + i, value);
    PutLightPixel(target, kCentre + j, kCentre - i, value);
    PutLightPixel(target, kCentre + j, kCentre + i, value);
  }
}

}  // namespace

// Radii k * 0.707106781 accumulated by addition, up to the last that does not
// exceed the outer radius; each outline's value falls linearly with r.
void BuildLightMap(uint8_t* target, uint8_t radius, uint8_t span, uint8_t base) {
  std::memset(target, 0, kClearedBytes);
  const double outer = radius;
  const double a = span;
  double r = 0.0;
  do {
    // A zero radius would divide by zero; its single outline is the centre
    // at its full height.
    const double fall = radius == 0 ? 0.0 : (r * a) / outer;
    const auto value = static_cast<uint8_t>((base + static_cast<int>(std::trunc(a - fall))) & 0xFF);
    DrawLightOutline(target, r, value);
    r += kRadiusStep;
  } while (!(r > outer));
}
