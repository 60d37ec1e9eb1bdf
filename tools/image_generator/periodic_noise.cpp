// Periodic value noise with only +, -, * and / so that it is the same on every
// machine.
#include "periodic_noise.h"

#include "pseudo_random.h"

namespace {

// Quintic fade 6t^5 - 15t^4 + 10t^3: flat first and second derivatives at the
// lattice points, so no creases show.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Random value of lattice point (i, j), the lattice wrapping every `cells` points.
double LatticeValue(uint64_t seed, int i, int j, int cells) {
  const int wi = ((i % cells) + cells) % cells;
  const int wj = ((j % cells) + cells) % cells;
  return UnitFromBits(HashBits(seed, static_cast<uint64_t>(wi), static_cast<uint64_t>(wj)));
}

// Whole lattice steps below v (v may be negative).
int FloorToInt(double v) {
  const int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}

}  // namespace

// Noise value in [0, 1] at (x, y).
double PeriodicValueNoise(uint64_t seed, double x, double y, int cells) {
  const double scale = cells / 128.0;
  const double gx = x * scale, gy = y * scale;
  const int i = FloorToInt(gx), j = FloorToInt(gy);
  const double fx = Fade(gx - i), fy = Fade(gy - j);
  const double a = LatticeValue(seed, i, j, cells);
  const double b = LatticeValue(seed, i + 1, j, cells);
  const double c = LatticeValue(seed, i, j + 1, cells);
  const double d = LatticeValue(seed, i + 1, j + 1, cells);
  const double top = a + (b - a) * fx;
  const double bottom = c + (d - c) * fx;
  return top + (bottom - top) * fy;
}
