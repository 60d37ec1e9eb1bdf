// The cloud texture: fractal periodic noise, cut at a threshold and shaped
// into soft blotches.
#include "cloud_texture.h"

#include "periodic_noise.h"
#include "pseudo_random.h"
#include "quantile_levels.h"

namespace {

constexpr uint64_t kSeed = 0x6F786C696E2D636CULL;

constexpr int kGrid = 6;  // blotches sit on a jittered 6x6 grid, so they spread evenly

// Distance along one axis on the wrapped 128-pixel square.
double WrappedDelta(double a, double b) {
  double d = a - b;
  if (d < 0) d = -d;
  return d > 64 ? 128 - d : d;
}

// Density of the cloud: soft round blotches (a smooth bell each, wrapped
// around the square's edges) with a little finer noise to break them up.
double CloudDensity(double x, double y) {
  double sum = 0;
  constexpr double kCell = 128.0 / kGrid;
  for (uint64_t b = 0; b < kGrid * kGrid; ++b) {
    const double cx = kCell * (static_cast<double>(b % kGrid) + UnitFromBits(HashBits(kSeed, b, 0)));
    const double cy = kCell * (static_cast<double>(b / kGrid) + UnitFromBits(HashBits(kSeed, b, 1)));
    const double radius = 13 + 13 * UnitFromBits(HashBits(kSeed, b, 2));
    const double strength = 0.5 + 0.5 * UnitFromBits(HashBits(kSeed, b, 3));
    const double dx = WrappedDelta(x, cx) / radius, dy = WrappedDelta(y, cy) / radius;
    const double r2 = dx * dx + dy * dy;
    if (r2 < 1) {
      const double bell = (1 - r2) * (1 - r2) * (1 - r2);
      sum += strength * bell;
    }
  }
  const double detail = PeriodicValueNoise(kSeed + 1, x, y, 16) + 0.5 * PeriodicValueNoise(kSeed + 2, x, y, 32);
  return sum * (0.75 + 0.25 * detail);
}

// Black ground, then a soft edge rising evenly into bright cores. The top
// level 13 is kept to the very peaks: the sphere finale's palette shows it
// as black. 14 and 15 stay unused.
constexpr std::array<double, 16> kShares = {
    0.36, 0.06, 0.055, 0.05, 0.05, 0.05, 0.05, 0.05,
    0.05, 0.06, 0.06, 0.055, 0.04, 0.01, 0.0, 0.0};

}  // namespace

// Builds the 128x128 cloud texture as 4-bit levels.
ImageLevels GenerateCloudTexture() {
  ImageField field{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      field[static_cast<size_t>(y * kImageSide + x)] = CloudDensity(x, y);
  return QuantiseByShares(field, kShares);
}
