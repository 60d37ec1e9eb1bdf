// Hole bridging and ear clipping; see polygon_triangulation.h.
#include "polygon_triangulation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Stops the generator: an outline cannot be triangulated.
[[noreturn]] void TriangulationError(const char* what) {
  std::fprintf(stderr, "mesh_generator: outline triangulation failed: %s\n", what);
  std::abort();
}

// The squared distance between two corners.
long long SquaredLength(const Point2& a, const Point2& b) {
  const long long dx = b[0] - a[0], dy = b[1] - a[1];
  return dx * dx + dy * dy;
}

// Whether two corners lie on the same spot.
bool SamePoint(const Point2& a, const Point2& b) { return a[0] == b[0] && a[1] == b[1]; }

// Whether p lies on the closed segment a-b (p collinear and within its box).
bool OnSegment(const Point2& a, const Point2& b, const Point2& p) {
  if (Orientation(a, b, p) != 0) return false;
  return std::min(a[0], b[0]) <= p[0] && p[0] <= std::max(a[0], b[0]) &&
         std::min(a[1], b[1]) <= p[1] && p[1] <= std::max(a[1], b[1]);
}

// Whether the closed segments p1-p2 and q1-q2 have any point in common.
bool SegmentsTouch(const Point2& p1, const Point2& p2, const Point2& q1, const Point2& q2) {
  const long long d1 = Orientation(q1, q2, p1), d2 = Orientation(q1, q2, p2);
  const long long d3 = Orientation(p1, p2, q1), d4 = Orientation(p1, p2, q2);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  return OnSegment(q1, q2, p1) || OnSegment(q1, q2, p2) || OnSegment(p1, p2, q1) ||
         OnSegment(p1, p2, q2);
}

// Whether the segment from corner a to corner b crosses or touches any loop
// edge other than those that end in a or b.
bool SegmentIsFree(const std::vector<Point2>& points, const std::vector<std::vector<int>>& loops,
                   int a, int b) {
  for (const std::vector<int>& loop : loops) {
    for (size_t i = 0; i < loop.size(); ++i) {
      const int e1 = loop[i], e2 = loop[(i + 1) % loop.size()];
      if (e1 == a || e1 == b || e2 == a || e2 == b) continue;
      if (SegmentsTouch(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)],
                        points[static_cast<size_t>(e1)], points[static_cast<size_t>(e2)]))
        return false;
    }
  }
  return true;
}

// Whether the segment leaves corner `at` of `ring` into the polygon's
// interior, i.e. lies inside the corner's angle (the interior is on the left).
bool LeavesInward(const std::vector<Point2>& points, const std::vector<int>& ring, size_t at,
                  const Point2& towards) {
  const Point2& prev = points[static_cast<size_t>(ring[(at + ring.size() - 1) % ring.size()])];
  const Point2& here = points[static_cast<size_t>(ring[at])];
  const Point2& next = points[static_cast<size_t>(ring[(at + 1) % ring.size()])];
  const bool convex = Orientation(prev, here, next) > 0;
  const bool leftOfIncoming = Orientation(prev, here, towards) > 0;
  const bool leftOfOutgoing = Orientation(here, next, towards) > 0;
  return convex ? (leftOfIncoming && leftOfOutgoing) : (leftOfIncoming || leftOfOutgoing);
}

// Splices each hole into the outer ring along the shortest free bridge.
std::vector<int> BridgeHoles(const std::vector<Point2>& points,
                             const std::vector<std::vector<int>>& loops) {
  std::vector<int> ring = loops[0];
  for (size_t h = 1; h < loops.size(); ++h) {
    const std::vector<int>& hole = loops[h];
    long long best = -1;
    size_t bestRing = 0, bestHole = 0;
    for (size_t r = 0; r < ring.size(); ++r) {
      for (size_t k = 0; k < hole.size(); ++k) {
        const Point2& from = points[static_cast<size_t>(ring[r])];
        const Point2& to = points[static_cast<size_t>(hole[k])];
        const long long length = SquaredLength(from, to);
        if (best >= 0 && length >= best) continue;
        if (!LeavesInward(points, ring, r, to) || !LeavesInward(points, hole, k, from)) continue;
        if (!SegmentIsFree(points, loops, ring[r], hole[k])) continue;
        best = length;
        bestRing = r;
        bestHole = k;
      }
    }
    if (best < 0) TriangulationError("no bridge to a hole");
    std::vector<int> spliced(ring.begin(), ring.begin() + static_cast<long>(bestRing) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) spliced.push_back(hole[(bestHole + k) % hole.size()]);
    spliced.insert(spliced.end(), ring.begin() + static_cast<long>(bestRing), ring.end());
    ring = spliced;
  }
  return ring;
}

// Whether p lies inside or on triangle (a, b, c), which runs counter-clockwise.
bool InsideOrOn(const Point2& a, const Point2& b, const Point2& c, const Point2& p) {
  return Orientation(a, b, p) >= 0 && Orientation(b, c, p) >= 0 && Orientation(c, a, p) >= 0;
}

// The sine squared of the smallest angle of a triangle: 1 is best, 0 flat.
double ShapeQuality(const Point2& a, const Point2& b, const Point2& c) {
  const double twiceArea = static_cast<double>(Orientation(a, b, c));
  const double ab = static_cast<double>(SquaredLength(a, b));
  const double bc = static_cast<double>(SquaredLength(b, c));
  const double ca = static_cast<double>(SquaredLength(c, a));
  const double area2 = twiceArea * twiceArea;
  // sin^2 of the angle at a vertex = (2A)^2 / (product of its two sides^2).
  const double atA = area2 / (ab * ca), atB = area2 / (ab * bc), atC = area2 / (bc * ca);
  return std::min(atA, std::min(atB, atC));
}

}  // namespace

// The cross product of (b - a) and (c - a).
long long Orientation(const Point2& a, const Point2& b, const Point2& c) {
  return static_cast<long long>(b[0] - a[0]) * (c[1] - a[1]) -
         static_cast<long long>(b[1] - a[1]) * (c[0] - a[0]);
}

// Bridges the holes, then clips the best-shaped ear until one triangle is left.
std::vector<Triangle> TriangulateLoops(const std::vector<Point2>& points,
                                       const std::vector<std::vector<int>>& loops) {
  std::vector<int> ring = BridgeHoles(points, loops);
  std::vector<Triangle> triangles;
  while (ring.size() > 3) {
    double bestQuality = -1.0;
    size_t bestEar = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const size_t prev = (i + ring.size() - 1) % ring.size(), next = (i + 1) % ring.size();
      const Point2& a = points[static_cast<size_t>(ring[prev])];
      const Point2& b = points[static_cast<size_t>(ring[i])];
      const Point2& c = points[static_cast<size_t>(ring[next])];
      if (Orientation(a, b, c) <= 0) continue;
      bool blocked = false;
      for (int other : ring) {
        const Point2& p = points[static_cast<size_t>(other)];
        if (SamePoint(p, a) || SamePoint(p, b) || SamePoint(p, c)) continue;
        if (InsideOrOn(a, b, c, p)) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      const double quality = ShapeQuality(a, b, c);
      if (quality > bestQuality) {
        bestQuality = quality;
        bestEar = i;
      }
    }
    if (bestQuality < 0) TriangulationError("no ear left to clip");
    const size_t prev = (bestEar + ring.size() - 1) % ring.size();
    const size_t next = (bestEar + 1) % ring.size();
    triangles.push_back({ring[prev], ring[bestEar], ring[next]});
    ring.erase(ring.begin() + static_cast<long>(bestEar));
  }
  if (Orientation(points[static_cast<size_t>(ring[0])], points[static_cast<size_t>(ring[1])],
                  points[static_cast<size_t>(ring[2])]) <= 0)
    TriangulationError("last triangle is flat or turned");
  triangles.push_back({ring[0], ring[1], ring[2]});
  return triangles;
}
