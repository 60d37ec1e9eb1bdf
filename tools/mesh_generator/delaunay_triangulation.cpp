// Bowyer-Watson insertion with exact predicates; see delaunay_triangulation.h.
#include "delaunay_triangulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

__extension__ using Wide = __int128;

constexpr long long kCoordinateLimit = 1000000;
constexpr long long kEnclosing = 100 * kCoordinateLimit;

// Whether d lies strictly inside the circle through a, b, c (which run
// counter-clockwise).
bool InCircle(const LatticePoint& a, const LatticePoint& b, const LatticePoint& c,
              const LatticePoint& d) {
  const Wide adx = a[0] - d[0], ady = a[1] - d[1];
  const Wide bdx = b[0] - d[0], bdy = b[1] - d[1];
  const Wide cdx = c[0] - d[0], cdy = c[1] - d[1];
  const Wide ad = adx * adx + ady * ady;
  const Wide bd = bdx * bdx + bdy * bdy;
  const Wide cd = cdx * cdx + cdy * cdy;
  const Wide det = ad * (bdx * cdy - bdy * cdx) - bd * (adx * cdy - ady * cdx) +
                   cd * (adx * bdy - ady * bdx);
  return det > 0;
}

}  // namespace

long long LatticeOrientation(const LatticePoint& a, const LatticePoint& b, const LatticePoint& c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Inserts the points one by one, re-triangulating each cavity.
std::vector<Triangle> DelaunayTriangulate(const std::vector<LatticePoint>& input) {
  for (const LatticePoint& p : input) {
    if (p[0] < -kCoordinateLimit || p[0] > kCoordinateLimit || p[1] < -kCoordinateLimit ||
        p[1] > kCoordinateLimit) {
      std::fprintf(stderr, "mesh_generator: lattice point out of range\n");
      std::abort();
    }
  }
  std::vector<LatticePoint> points = input;
  const int n = static_cast<int>(points.size());
  // The enclosing triangle's corners are numbered n, n + 1, n + 2.
  points.push_back({-kEnclosing, -kEnclosing});
  points.push_back({kEnclosing, -kEnclosing});
  points.push_back({0, kEnclosing});

  std::vector<Triangle> triangles = {{n, n + 1, n + 2}};
  for (int p = 0; p < n; ++p) {
    const LatticePoint& point = points[static_cast<size_t>(p)];
    // The cavity: every triangle whose circumcircle holds the new point.
    // Its outline is made of the edges that only one cavity triangle has.
    std::map<std::pair<int, int>, int> edgeUses;
    std::vector<std::pair<int, int>> edges;
    std::vector<Triangle> kept;
    for (const Triangle& t : triangles) {
      if (InCircle(points[static_cast<size_t>(t[0])], points[static_cast<size_t>(t[1])],
                   points[static_cast<size_t>(t[2])], point)) {
        for (int e = 0; e < 3; ++e) {
          const int a = t[static_cast<size_t>(e)], b = t[static_cast<size_t>((e + 1) % 3)];
          edges.emplace_back(a, b);
          ++edgeUses[{std::min(a, b), std::max(a, b)}];
        }
      } else {
        kept.push_back(t);
      }
    }
    for (const auto& [a, b] : edges) {
      if (edgeUses[{std::min(a, b), std::max(a, b)}] != 1) continue;
      if (LatticeOrientation(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)],
                             point) <= 0) {
        std::fprintf(stderr, "mesh_generator: Delaunay cavity is not star-shaped\n");
        std::abort();
      }
      kept.push_back({a, b, p});
    }
    triangles = kept;
  }

  std::vector<Triangle> result;
  for (const Triangle& t : triangles)
    if (t[0] < n && t[1] < n && t[2] < n) result.push_back(t);
  return result;
}
