// The relief picture: a height field of cells, pores and tubes, shaded and
// quantised. Only +, -, *, / and sqrt on doubles, which IEEE arithmetic makes
// identical everywhere.
#include "relief_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "periodic_noise.h"
#include "pseudo_random.h"
#include "quantile_levels.h"

namespace {

constexpr uint64_t kSeed = 0x6F786C696E2D7265ULL;
constexpr int kCellsPerSide = 6;          // jittered grid of cell centres
constexpr int kSuper = 2;                 // height samples per pixel and axis
constexpr int kFieldSide = kImageSide * kSuper;
constexpr double kPeriod = kImageSide;    // the field wraps, so edges match

struct Point {
  double x;
  double y;
};

// Shortest distance along one axis on the wrapped 128-pixel square.
double WrappedDelta(double a, double b) {
  double d = a - b;
  if (d < 0) d = -d;
  return d > kPeriod / 2 ? kPeriod - d : d;
}

// Distance between two points on the wrapped square.
double WrappedDistance(Point a, Point b) {
  const double dx = WrappedDelta(a.x, b.x);
  const double dy = WrappedDelta(a.y, b.y);
  return std::sqrt(dx * dx + dy * dy);
}

// Smooth maximum: equals max(a, b) once they differ by more than k, and
// rounds the crease between them into a fillet otherwise.
double SmoothMax(double a, double b, double k) {
  const double d = a - b;
  if (d >= k) return a;
  if (d <= -k) return b;
  const double t = (d + k) / (2 * k);
  return b + (a - b) * t + k * t * (1 - t);
}

// Smooth minimum, the mirror of SmoothMax.
double SmoothMin(double a, double b, double k) { return -SmoothMax(-a, -b, k); }

// One rounded cell: a pillow of the given radius, flat on top and steep at
// its rim, with a pore (a round hole) in its middle in some cells.
struct CellSite {
  Point centre;
  double radius;
  double poreRadius;  // 0 for a cell without a pore
};

// Cell centres on a jittered 6x6 grid, with random sizes; three in ten get a pore.
std::vector<CellSite> MakeCellSites() {
  std::vector<CellSite> sites;
  const double cell = kPeriod / kCellsPerSide;
  for (int j = 0; j < kCellsPerSide; ++j) {
    for (int i = 0; i < kCellsPerSide; ++i) {
      const auto ui = static_cast<uint64_t>(i);
      const auto uj = static_cast<uint64_t>(j);
      const double jx = UnitFromBits(HashBits(kSeed, ui, uj));
      const double jy = UnitFromBits(HashBits(kSeed + 1, ui, uj));
      const double size = UnitFromBits(HashBits(kSeed + 2, ui, uj));
      const double kind = UnitFromBits(HashBits(kSeed + 3, ui, uj));
      const double radius = cell * (0.5 + 0.22 * size);
      sites.push_back({{(i + 0.2 + 0.6 * jx) * cell, (j + 0.2 + 0.6 * jy) * cell},
                       radius,
                       kind < 0.3 ? radius * 0.38 : 0.0});
    }
  }
  return sites;
}

// A tube's centre line as a cubic Bezier curve, sampled densely.
std::vector<Point> SampleTube(Point p0, Point p1, Point p2, Point p3) {
  std::vector<Point> points;
  constexpr int kSteps = 200;
  for (int s = 0; s <= kSteps; ++s) {
    const double t = static_cast<double>(s) / kSteps;
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                      a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
  return points;
}

struct Tube {
  std::vector<Point> line;
  double radius;
  double lift;  // height of its centre line above the ground
};

// Two tubes run once around the wrapped square (their ends meet with the
// same direction, so they continue seamlessly), a third ends in the tissue.
std::vector<Tube> MakeTubes() {
  std::vector<Tube> tubes;
  tubes.push_back({SampleTube({0, 30}, {40, 10}, {88, 50}, {128, 30}), 4.5, 5.0});
  tubes.push_back({SampleTube({84, 0}, {50, 42}, {118, 86}, {84, 128}), 3.5, 6.0});
  tubes.push_back({SampleTube({0, 100}, {40, 80}, {50, 128}, {100, 112}), 3.0, 4.5});
  return tubes;
}

// Distance from p to the nearest sample of a tube's centre line.
double DistanceToLine(Point p, const std::vector<Point>& line) {
  double best = 1e18;
  for (const Point& q : line) {
    const double dx = WrappedDelta(p.x, q.x), dy = WrappedDelta(p.y, q.y);
    best = std::min(best, dx * dx + dy * dy);
  }
  return std::sqrt(best);
}

// Height of one cell at distance d from its centre (negative outside).
double CellHeight(const CellSite& site, double d) {
  const double r = d / site.radius;
  const double r3 = r * r * r;
  double h = r < 1 ? 7.0 * std::sqrt(1 - r3 * r3 * r * r) : -2.0;
  if (site.poreRadius > 0) {
    // A bowl sunk into the pillow, its lip rounded by the smooth minimum.
    const double q = d / site.poreRadius;
    h = SmoothMin(h, -4.0 + 11.0 * q * q, 2.0);
  }
  return h;
}

// Height of the tissue at point p, in pixels.
double HeightAt(Point p, const std::vector<CellSite>& sites, const std::vector<Tube>& tubes) {
  double h = -2.0;  // the ground between the cells
  for (const CellSite& site : sites) {
    const double d = WrappedDistance(p, site.centre);
    if (d < site.radius + 3) h = SmoothMax(CellHeight(site, d), h, 2.0);
  }
  for (const Tube& tube : tubes) {
    const double d = DistanceToLine(p, tube.line);
    if (d < tube.radius + 2) {
      const double top = d < tube.radius ? tube.lift + std::sqrt(tube.radius * tube.radius - d * d) : -2.0;
      h = SmoothMax(top, h, 1.5);
    }
  }
  return h;
}

// A unit vector.
struct Direction {
  double x, y, z;
};

// The unit vector along (x, y, z).
Direction Normalised(double x, double y, double z) {
  const double len = std::sqrt(x * x + y * y + z * z);
  return {x / len, y / len, z / len};
}

// Blinn highlight of a light for a viewer straight above, sharpened to the
// power 2^sharpness.
double Highlight(Direction n, Direction light, int sharpness) {
  const Direction half = Normalised(light.x, light.y, light.z + 1);
  double s = std::max(0.0, n.x * half.x + n.y * half.y + n.z * half.z);
  for (int i = 0; i < sharpness; ++i) s *= s;
  return s;
}

// Shade of one height sample from its neighbours: a low key light from the
// upper left with a glossy highlight, a weaker rim light from the lower
// right, all darkened in deep places.
double ShadeAt(const std::vector<double>& height, int x, int y) {
  auto at = [&](int sx, int sy) {
    const int wx = (sx + kFieldSide) % kFieldSide;
    const int wy = (sy + kFieldSide) % kFieldSide;
    return height[static_cast<size_t>(wy * kFieldSide + wx)];
  };
  const double step = 2.0 / kSuper;  // central difference spans two samples
  const double gx = (at(x + 1, y) - at(x - 1, y)) / step;
  const double gy = (at(x, y + 1) - at(x, y - 1)) / step;
  const Direction n = Normalised(-gx, -gy, 1);
  const Direction key = Normalised(-0.6, -0.6, 0.45);
  const Direction rim = Normalised(0.7, 0.6, 0.35);
  const double diffuse = std::max(0.0, n.x * key.x + n.y * key.y + n.z * key.z);
  // Glossy sheen on steep parts: the rims catch light from the surroundings.
  const double steep = 1 - n.z;
  const double facing = 0.5 + 0.5 * std::max(-1.0, std::min(1.0, (n.x * key.x + n.y * key.y) / 0.5));
  const double sheen = steep * steep * facing;
  const double shine = 1.3 * Highlight(n, key, 5) + 0.5 * Highlight(n, rim, 4) + 0.8 * sheen;
  const double depth = std::clamp((at(x, y) + 2.0) / 6.0, 0.0, 1.0);
  return (0.08 + 0.12 * diffuse + shine) * (0.25 + 0.75 * depth);
}

// Level shares: black crevices, a mid-dark surface, a long bright tail.
constexpr std::array<double, 16> kShares = {
    0.15, 0.06, 0.09, 0.20, 0.09, 0.07, 0.06, 0.05,
    0.045, 0.04, 0.035, 0.03, 0.025, 0.02, 0.015, 0.02};

// One pass of a 1-2-1 filter across and down (wrapping): rounds off the
// steepest rims so that their highlights come out as smooth bands rather
// than single bright pixels.
void SoftenHeights(std::vector<double>& height) {
  std::vector<double> pass(height.size());
  for (int along = 0; along < 2; ++along) {
    for (int y = 0; y < kFieldSide; ++y) {
      for (int x = 0; x < kFieldSide; ++x) {
        auto at = [&](int d) {
          const int sx = along == 0 ? (x + d + kFieldSide) % kFieldSide : x;
          const int sy = along == 1 ? (y + d + kFieldSide) % kFieldSide : y;
          return height[static_cast<size_t>(sy * kFieldSide + sx)];
        };
        pass[static_cast<size_t>(y * kFieldSide + x)] = (at(-1) + 2 * at(0) + at(1)) / 4;
      }
    }
    height.swap(pass);
  }
}

// Bends the plane with smooth noise so that cells and tubes come out of
// round, as living tissue does.
Point Warped(Point p) {
  constexpr double kAmount = 9.0;
  return {p.x + kAmount * (PeriodicValueNoise(kSeed + 10, p.x, p.y, 4) - 0.5),
          p.y + kAmount * (PeriodicValueNoise(kSeed + 11, p.x, p.y, 4) - 0.5)};
}

}  // namespace

// Builds the 128x128 relief as 4-bit levels.
ImageLevels GenerateReliefPicture() {
  const std::vector<CellSite> sites = MakeCellSites();
  const std::vector<Tube> tubes = MakeTubes();
  std::vector<double> height(static_cast<size_t>(kFieldSide * kFieldSide));
  for (int y = 0; y < kFieldSide; ++y) {
    for (int x = 0; x < kFieldSide; ++x) {
      const Point p = Warped({(x + 0.5) / kSuper, (y + 0.5) / kSuper});
      height[static_cast<size_t>(y * kFieldSide + x)] = HeightAt(p, sites, tubes);
    }
  }
  SoftenHeights(height);
  ImageField field{};
  for (int y = 0; y < kImageSide; ++y) {
    for (int x = 0; x < kImageSide; ++x) {
      double sum = 0;
      for (int sy = 0; sy < kSuper; ++sy)
        for (int sx = 0; sx < kSuper; ++sx) sum += ShadeAt(height, x * kSuper + sx, y * kSuper + sy);
      field[static_cast<size_t>(y * kImageSide + x)] = sum / (kSuper * kSuper);
    }
  }
  return QuantiseByShares(field, kShares);
}
