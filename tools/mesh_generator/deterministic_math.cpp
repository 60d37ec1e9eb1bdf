// Series sine and cosine and guarded rounding; see deterministic_math.h.
#include "deterministic_math.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kTieGuard = 1e-9;

// Taylor series of sin on [-pi/4, pi/4]; 11 terms reach full precision.
double SinSeries(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 11; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// Taylor series of cos on [-pi/4, pi/4].
double CosSeries(double x) {
  const double x2 = x * x;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n <= 11; ++n) {
    term = -term * x2 / static_cast<double>((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

// Fails the generator: a rounding decision would not be reproducible.
[[noreturn]] void TieTooClose(double value) {
  std::fprintf(stderr, "mesh_generator: %.17g lies too close to a rounding tie\n", value);
  std::abort();
}

}  // namespace

double SinDet(double radians) {
  // Quadrant q and remainder r with radians = q * pi/2 + r, |r| <= pi/4.
  const double quarter = kPi / 2.0;
  const double q = std::floor(radians / quarter + 0.5);
  const double r = radians - q * quarter;
  const long quadrant = static_cast<long>(q) & 3L;
  switch (quadrant) {
    case 0: return SinSeries(r);
    case 1: return CosSeries(r);
    case 2: return -SinSeries(r);
    default: return -CosSeries(r);
  }
}

// cos x = sin(x + pi/2), through the same series.
double CosDet(double radians) {
  return SinDet(radians + kPi / 2.0);
}

// Rounds the magnitude, so halves go away from zero.
int RoundNearest(double value) {
  const double magnitude = std::fabs(value);
  const double fraction = magnitude - std::floor(magnitude);
  if (std::fabs(fraction - 0.5) < kTieGuard) TieTooClose(value);
  const double rounded = std::floor(magnitude + 0.5);
  return static_cast<int>(value < 0 ? -rounded : rounded);
}

// Exact halves go down; anything else to the nearest integer.
int RoundHalfDown(double value) {
  const double fraction = value - std::floor(value);
  if (fraction == 0.5) return static_cast<int>(std::floor(value));
  if (std::fabs(fraction - 0.5) < kTieGuard) TieTooClose(value);
  return static_cast<int>(std::floor(value + 0.5));
}
