// The mask's loops, lattice, triangulation and relief; see mask_mesh.h.
#include "mask_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "deterministic_math.h"
#include "delaunay_triangulation.h"

namespace {

// Lattice steps per unit of the parameter plane.
constexpr double kLatticeScale = 16.0;

constexpr int kRimCorners = 98;
constexpr int kEyeCorners = 9;
constexpr int kMouthCorners = 11;
constexpr int kInteriorPoints = 868;
// Rounds that even out the faces' sizes on the finished mask.
constexpr int kEvenOutRounds = 25;
constexpr int kVertexCount = 997;
constexpr int kFaceCount = 1867;
constexpr int kFrontFaces = 1703;
// 1-based numbers of the two eye centres, which no face uses.
constexpr int kUnusedLeftEye = 244;
constexpr int kUnusedRightEye = 667;

struct PlanePoint {
  double u, v;
};

using Curve = std::function<PlanePoint(double)>;
using Loop = std::vector<LatticePoint>;

// Stops the generator: the mask cannot be built to its counts.
[[noreturn]] void MaskError(const char* what) {
  std::fprintf(stderr, "mesh_generator: mask: %s\n", what);
  std::abort();
}

// --- The four loops in the parameter plane ---------------------------------

// The outline of the face: a rounded forehead, the widest part at the
// eyes, a narrower jaw and chin. phi = 0 is the top; counter-clockwise.
PlanePoint RimCurve(double phi) {
  const double s = SinDet(phi), c = CosDet(phi);
  // The width falls away faster than an ellipse's towards the top and the
  // chin, because the wrap squeezes the wide middle.
  const double halfWidth = 96.0 * (1.0 - c * c * (c < 0 ? 0.48 : 0.36));
  const double halfHeight = c >= 0 ? 82.0 : 86.0;
  return {-halfWidth * s, -4.0 + halfHeight * c};
}

constexpr double kEyeU = 23.0, kEyeV = 14.0;

// The left eye (u < 0): an almond whose outer corner sits a little higher.
PlanePoint LeftEyeCurve(double phi) {
  const double s = SinDet(phi), c = CosDet(phi);
  const double du = -12.5 * s;
  return {-kEyeU + du, kEyeV + 5.5 * c - 0.12 * du};
}

// The mouth: wide and thin, its corners drawn up a little.
PlanePoint MouthCurve(double phi) {
  const double s = SinDet(phi), c = CosDet(phi);
  return {-17.0 * s, -47.0 + 4.5 * c + 2.5 * s * s};
}

// The nearest lattice point of a point of the plane.
LatticePoint ToLattice(const PlanePoint& p) {
  return {static_cast<long long>(std::floor(p.u * kLatticeScale + 0.5)),
          static_cast<long long>(std::floor(p.v * kLatticeScale + 0.5))};
}

// A lattice point back in plane units.
PlanePoint ToPlane(const LatticePoint& p) {
  return {static_cast<double>(p[0]) / kLatticeScale, static_cast<double>(p[1]) / kLatticeScale};
}

// `count` corners evenly spaced along a closed curve, starting at phi = 0.
// With `mirrored`, the curve is symmetric about u = 0 with phi = 0 on the
// axis, and the second half of the corners is made the exact mirror image
// of the first.
Loop SampleLoop(const Curve& curve, int count, bool mirrored) {
  constexpr int kSteps = 8192;
  std::vector<PlanePoint> dense;
  std::vector<double> length = {0.0};
  for (int i = 0; i <= kSteps; ++i) {
    dense.push_back(curve(2.0 * kPi * i / kSteps));
    if (i > 0) {
      const double du = dense[static_cast<size_t>(i)].u - dense[static_cast<size_t>(i - 1)].u;
      const double dv = dense[static_cast<size_t>(i)].v - dense[static_cast<size_t>(i - 1)].v;
      length.push_back(length.back() + std::sqrt(du * du + dv * dv));
    }
  }
  Loop loop;
  size_t segment = 0;
  for (int k = 0; k < count; ++k) {
    const double target = length.back() * k / count;
    while (length[segment + 1] < target) ++segment;
    const double t = (target - length[segment]) / (length[segment + 1] - length[segment]);
    const PlanePoint& a = dense[segment];
    const PlanePoint& b = dense[segment + 1];
    loop.push_back(ToLattice({a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)}));
  }
  if (mirrored) {
    loop[0][0] = 0;
    for (int k = 1; k < count; ++k) {
      const int mirror = count - k;
      if (k == mirror) loop[static_cast<size_t>(k)][0] = 0;
      if (k > mirror)
        loop[static_cast<size_t>(k)] = {-loop[static_cast<size_t>(mirror)][0],
                                        loop[static_cast<size_t>(mirror)][1]};
    }
  }
  return loop;
}

// The mirror image of a loop, still running the same way round.
Loop MirrorLoop(const Loop& loop) {
  Loop mirrored;
  for (auto it = loop.rbegin(); it != loop.rend(); ++it) mirrored.push_back({-(*it)[0], (*it)[1]});
  return mirrored;
}

// Whether an edge a-b crosses the horizontal line through p, counting an
// end on the line as above it.
bool Straddles(const LatticePoint& a, const LatticePoint& b, long long y) {
  return (a[1] <= y) != (b[1] <= y);
}

// The winding number's share of edge a-b at point p (exact).
int Winding(const LatticePoint& a, const LatticePoint& b, const LatticePoint& p) {
  if (a[1] <= p[1]) return (b[1] > p[1] && LatticeOrientation(a, b, p) > 0) ? 1 : 0;
  return (b[1] <= p[1] && LatticeOrientation(a, b, p) < 0) ? -1 : 0;
}

// Whether p lies inside the loop (winding number, exact).
bool InsideLoop(const Loop& loop, const LatticePoint& p) {
  int winding = 0;
  for (size_t i = 0; i < loop.size(); ++i) winding += Winding(loop[i], loop[(i + 1) % loop.size()], p);
  return winding != 0;
}

// Loops scaled by a whole factor, for exact tests on centroids.
Loop ScaledLoop(const Loop& loop, long long factor) {
  Loop scaled;
  for (const LatticePoint& p : loop) scaled.push_back({p[0] * factor, p[1] * factor});
  return scaled;
}

// --- Interior points ---------------------------------------------------------

// What keeps a lattice point off the boundary: every boundary corner's
// clearance circle and every boundary edge's diametral circle (widened by
// 30 %), each with a bounding box for a quick miss, and the holes' boxes.
struct BoundaryGuard {
  struct Circle {
    double x, y, radius2;
  };
  std::vector<Circle> circles;
  std::vector<std::array<long long, 4>> holeBoxes;  // min x, min y, max x, max y
};

// The guard circles of all loops for a lattice of the given spacing.
BoundaryGuard MakeGuard(const std::vector<Loop>& loops, double spacing) {
  BoundaryGuard guard;
  const double clearance = 0.55 * spacing * kLatticeScale;
  for (const Loop& loop : loops) {
    for (size_t i = 0; i < loop.size(); ++i) {
      const LatticePoint& a = loop[i];
      const LatticePoint& b = loop[(i + 1) % loop.size()];
      guard.circles.push_back({static_cast<double>(a[0]), static_cast<double>(a[1]), clearance * clearance});
      const double ex = static_cast<double>(b[0] - a[0]), ey = static_cast<double>(b[1] - a[1]);
      guard.circles.push_back({0.5 * static_cast<double>(a[0] + b[0]), 0.5 * static_cast<double>(a[1] + b[1]),
                               1.3 * 0.25 * (ex * ex + ey * ey)});
    }
  }
  for (size_t h = 1; h < loops.size(); ++h) {
    std::array<long long, 4> box = {loops[h][0][0], loops[h][0][1], loops[h][0][0], loops[h][0][1]};
    for (const LatticePoint& p : loops[h]) {
      box[0] = std::min(box[0], p[0]);
      box[1] = std::min(box[1], p[1]);
      box[2] = std::max(box[2], p[0]);
      box[3] = std::max(box[3], p[1]);
    }
    guard.holeBoxes.push_back(box);
  }
  return guard;
}

// Whether a lattice point inside the rim may become an interior vertex.
bool Admitted(const std::vector<Loop>& loops, const BoundaryGuard& guard, const LatticePoint& p) {
  for (size_t h = 0; h < guard.holeBoxes.size(); ++h) {
    const std::array<long long, 4>& box = guard.holeBoxes[h];
    if (p[0] >= box[0] && p[0] <= box[2] && p[1] >= box[1] && p[1] <= box[3] &&
        InsideLoop(loops[h + 1], p))
      return false;
  }
  const double x = static_cast<double>(p[0]), y = static_cast<double>(p[1]);
  for (const BoundaryGuard::Circle& c : guard.circles) {
    const double dx = x - c.x, dy = y - c.y;
    if (dx * dx < c.radius2 && dy * dy < c.radius2 && dx * dx + dy * dy < c.radius2) return false;
  }
  return true;
}

// The points of a hexagonal lattice of the given spacing that lie inside
// the rim and outside the holes, clear of every boundary corner by 0.55
// spacings and of every boundary edge's diametral circle (widened by 30 %),
// so that the triangulation keeps every boundary edge. The rows start
// rowShift rows below the rim's top.
std::vector<LatticePoint> InteriorPoints(const std::vector<Loop>& loops, double spacing,
                                         double rowShift) {
  double vMin = 1e9, vMax = -1e9, uMax = 0;
  for (const LatticePoint& p : loops[0]) {
    const PlanePoint q = ToPlane(p);
    vMin = std::min(vMin, q.v);
    vMax = std::max(vMax, q.v);
    uMax = std::max(uMax, std::fabs(q.u));
  }
  const BoundaryGuard guard = MakeGuard(loops, spacing);
  const double rowStep = spacing * std::sqrt(3.0) / 2.0;
  std::vector<LatticePoint> points;
  const int rows = static_cast<int>((vMax - vMin) / rowStep) + 2;
  const int columns = static_cast<int>(uMax / spacing) + 2;
  const Loop& rim = loops[0];
  for (int row = -2; row <= rows; ++row) {
    const double v = vMax - (row + rowShift) * rowStep;
    // Every other row sits half a spacing across.
    const double shift = ((row + 2) % 2 == 1) ? 0.5 : 0.0;
    // The rim edges that this row crosses decide which of its points lie
    // inside; the others add nothing to the winding number.
    const long long latticeV = ToLattice({0.0, v})[1];
    std::vector<size_t> crossing;
    for (size_t i = 0; i < rim.size(); ++i)
      if (Straddles(rim[i], rim[(i + 1) % rim.size()], latticeV)) crossing.push_back(i);
    for (int column = -columns; column <= columns; ++column) {
      const LatticePoint p = ToLattice({(column + shift) * spacing, v});
      int winding = 0;
      for (size_t i : crossing) winding += Winding(rim[i], rim[(i + 1) % rim.size()], p);
      if (winding != 0 && Admitted(loops, guard, p)) points.push_back(p);
    }
  }
  return points;
}

// A lattice spacing (in steps of 1/1000) and row shift (tenths of a row,
// over two rows so that either row parity can carry the points on the
// axis) that leave exactly the wanted number of interior points. A coarse
// pass finds where the count comes near; the fine pass takes the first
// exact fit from there, trying the other shifts only where the unshifted
// lattice comes within a few points.
std::vector<LatticePoint> ExactInteriorPoints(const std::vector<Loop>& loops, double* spacing) {
  auto count = [&](int milli, int tenth) {
    return static_cast<int>(InteriorPoints(loops, milli / 1000.0, tenth / 10.0).size());
  };
  int start = 4000;
  while (start < 8000 && count(start + 20, 0) > kInteriorPoints + 40) start += 20;
  for (int milli = start; milli <= start + 400; ++milli) {
    const int unshifted = count(milli, 0);
    if (unshifted < kInteriorPoints - 20 || unshifted > kInteriorPoints + 20) continue;
    for (int tenth = 0; tenth < 20; ++tenth) {
      std::vector<LatticePoint> points = InteriorPoints(loops, milli / 1000.0, tenth / 10.0);
      if (static_cast<int>(points.size()) == kInteriorPoints) {
        *spacing = milli / 1000.0;
        return points;
      }
    }
  }
  MaskError("no lattice spacing gives the interior point count");
}

// --- The surface -------------------------------------------------------------

// A smooth bump of height 1 at (u0, v0), reaching zero at the given radii.
double Bump(double u, double v, double u0, double v0, double ru, double rv) {
  const double du = (u - u0) / ru, dv = (v - v0) / rv;
  const double r2 = du * du + dv * dv;
  if (r2 >= 1.0) return 0.0;
  return (1.0 - r2) * (1.0 - r2);
}

// How far the face stands out towards the viewer (-y) at (u, v).
double Relief(double u, double v) {
  double height = 0.0;
  // Nose: a ridge from between the eyes down to the tip, widening as it
  // rises, then falling back quickly underneath.
  if (v < 10.0 && v > -38.0) {
    const double t = v > -30.0 ? (10.0 - v) / 40.0 : 1.0;
    const double along = v > -30.0 ? 1.0 : (1.0 - ((-30.0 - v) / 8.0) * ((-30.0 - v) / 8.0));
    const double width = 5.5 + 6.0 * t;
    const double across = u / width;
    if (across * across < 1.0)
      height += (3.0 + 10.0 * t * t) * along * along * (1.0 - across * across) * (1.0 - across * across);
  }
  for (double side : {-1.0, 1.0}) {
    height += 4.0 * Bump(u, v, side * 21.0, 25.0, 17.0, 7.0);   // brow
    height -= 5.0 * Bump(u, v, side * kEyeU, kEyeV, 17.0, 11.0);  // eye socket
    height += 4.0 * Bump(u, v, side * 31.0, -8.0, 14.0, 13.0);  // cheekbone
  }
  height += 4.5 * Bump(u, v, 0.0, -47.0, 23.0, 10.0);  // lips
  height += 5.0 * Bump(u, v, 0.0, -72.0, 17.0, 12.0);  // chin
  height += 3.0 * Bump(u, v, 0.0, 48.0, 45.0, 24.0);   // forehead
  return height;
}

struct SpacePoint {
  double x, y, z;
};

// The parameter plane wrapped round like a face: u turns about the
// vertical axis by u / wrapRadius radians (past a quarter turn at the
// widest part), the forehead and the chin lean back, the relief stands out.
SpacePoint WrapFace(const PlanePoint& p, double wrapRadius) {
  // The head is rounder towards the forehead and the chin, so the wrap
  // loosens away from the eyes, a little more towards the chin.
  const double height = (p.v - kEyeV) / 90.0;
  const double angle = p.u / (wrapRadius * (1.0 + 0.25 * height * height - 0.06 * height));
  const double above = std::max(0.0, p.v - 10.0), below = std::max(0.0, -p.v - 40.0);
  return {60.0 * SinDet(angle),
          -42.0 * CosDet(angle) + 0.006 * above * above + 0.004 * below * below - Relief(p.u, p.v),
          p.v};
}

// Maps each axis onto its target range and rounds to whole units.
std::vector<Point3> FitAndRound(const std::vector<SpacePoint>& points, const std::vector<bool>& used) {
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
  for (size_t i = 0; i < points.size(); ++i) {
    if (!used[i]) continue;
    const double c[3] = {points[i].x, points[i].y, points[i].z};
    for (int a = 0; a < 3; ++a) {
      low[a] = std::min(low[a], c[a]);
      high[a] = std::max(high[a], c[a]);
    }
  }
  constexpr double kTargetLow[3] = {-57.0, -27.0, -88.0};
  constexpr double kTargetHigh[3] = {63.0, 56.0, 76.0};
  std::vector<Point3> rounded;
  for (const SpacePoint& p : points) {
    const double c[3] = {p.x, p.y, p.z};
    Point3 q{};
    for (int a = 0; a < 3; ++a) {
      const double t = (c[a] - low[a]) / (high[a] - low[a]);
      q[static_cast<size_t>(a)] = RoundHalfDown(kTargetLow[a] + t * (kTargetHigh[a] - kTargetLow[a]));
    }
    rounded.push_back(q);
  }
  return rounded;
}

// The winding normal (b - a) x (c - a) of a face of 1-based vertex numbers.
std::array<long long, 3> WindingNormal(const std::vector<Point3>& v, const Triangle& f) {
  const Point3& a = v[static_cast<size_t>(f[0] - 1)];
  const Point3& b = v[static_cast<size_t>(f[1] - 1)];
  const Point3& c = v[static_cast<size_t>(f[2] - 1)];
  const long long ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const long long wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
  return {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
}

// The Delaunay triangles of the points that lie inside the rim and outside
// the holes (tested at three times the centroid, which stays on the lattice).
std::vector<Triangle> TriangulateInside(const std::vector<LatticePoint>& points, const std::vector<Loop>& loops) {
  std::vector<Loop> scaledLoops;
  for (const Loop& loop : loops) scaledLoops.push_back(ScaledLoop(loop, 3));
  std::vector<Triangle> triangles;
  for (const Triangle& t : DelaunayTriangulate(points)) {
    LatticePoint centroid3 = {0, 0};
    for (int corner : t) {
      centroid3[0] += points[static_cast<size_t>(corner)][0];
      centroid3[1] += points[static_cast<size_t>(corner)][1];
    }
    bool inside = InsideLoop(scaledLoops[0], centroid3);
    for (size_t h = 1; h < scaledLoops.size() && inside; ++h)
      inside = !InsideLoop(scaledLoops[h], centroid3);
    if (inside) triangles.push_back(t);
  }
  return triangles;
}

// Where a lattice point ends up on the finished mask, near enough: the wrap
// the mask comes out with, scaled to its extents but not rounded.
SpacePoint OnTheMask(const LatticePoint& p) {
  constexpr double kTypicalWrap = 49.6;
  const SpacePoint q = WrapFace(ToPlane(p), kTypicalWrap);
  return {q.x * 1.05, q.y * 1.05, q.z};
}

// Twice the area of a triangle on the mask.
double AreaOnTheMask(const std::vector<SpacePoint>& at, const Triangle& t) {
  const SpacePoint& a = at[static_cast<size_t>(t[0])];
  const SpacePoint& b = at[static_cast<size_t>(t[1])];
  const SpacePoint& c = at[static_cast<size_t>(t[2])];
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double wx = c.x - a.x, wy = c.y - a.y, wz = c.z - a.z;
  const double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
  return std::sqrt(nx * nx + ny * ny + nz * nz);
}

// Evens out the faces' sizes on the finished mask: every interior point
// moves to the centre of its faces, each weighted by its area on the mask,
// which shrinks the large faces and grows the small ones, and the points
// are triangulated again. The renderer skips faces that look too small
// from where they are seen, and a small face among larger ones would show
// the backdrop through the mask. A point stays where it is when the move
// would bring it too near the boundary; the rounds stop early if two
// points would meet.
void EvenOutFaces(const std::vector<Loop>& loops, double spacing, size_t boundaryCorners,
                  std::vector<LatticePoint>& points, std::vector<Triangle>& triangles) {
  const BoundaryGuard guard = MakeGuard(loops, spacing);
  for (int round = 0; round < kEvenOutRounds; ++round) {
    std::vector<SpacePoint> at;
    for (const LatticePoint& p : points) at.push_back(OnTheMask(p));
    std::vector<double> weight(points.size(), 0.0), x(points.size(), 0.0), y(points.size(), 0.0);
    for (const Triangle& t : triangles) {
      const double area = AreaOnTheMask(at, t);
      double cx = 0, cy = 0;
      for (int corner : t) {
        cx += static_cast<double>(points[static_cast<size_t>(corner)][0]) / 3.0;
        cy += static_cast<double>(points[static_cast<size_t>(corner)][1]) / 3.0;
      }
      for (int corner : t) {
        weight[static_cast<size_t>(corner)] += area;
        x[static_cast<size_t>(corner)] += area * cx;
        y[static_cast<size_t>(corner)] += area * cy;
      }
    }
    std::vector<LatticePoint> moved = points;
    for (size_t i = boundaryCorners; i < points.size(); ++i) {
      const LatticePoint target = {static_cast<long long>(std::floor(x[i] / weight[i] + 0.5)),
                                   static_cast<long long>(std::floor(y[i] / weight[i] + 0.5))};
      if (InsideLoop(loops[0], target) && Admitted(loops, guard, target)) moved[i] = target;
    }
    std::vector<Triangle> retriangulated = TriangulateInside(moved, loops);
    if (static_cast<int>(retriangulated.size()) != kFaceCount) return;
    points = moved;
    triangles = retriangulated;
  }
}

}  // namespace

// Loops, lattice, triangulation, numbering, then the wrap that fits.
GeneratedMesh BuildMaskMesh() {
  const Loop rim = SampleLoop(RimCurve, kRimCorners, true);
  const Loop leftEye = SampleLoop(LeftEyeCurve, kEyeCorners, false);
  const Loop rightEye = MirrorLoop(leftEye);
  const Loop mouth = SampleLoop(MouthCurve, kMouthCorners, true);
  const std::vector<Loop> loops = {rim, leftEye, rightEye, mouth};
  double spacing = 0;
  const std::vector<LatticePoint> interior = ExactInteriorPoints(loops, &spacing);

  std::vector<LatticePoint> points;
  for (const Loop& loop : loops) points.insert(points.end(), loop.begin(), loop.end());
  points.insert(points.end(), interior.begin(), interior.end());
  const size_t boundaryCorners = points.size() - interior.size();

  std::vector<Triangle> triangles = TriangulateInside(points, loops);
  if (static_cast<int>(triangles.size()) != kFaceCount) MaskError("wrong face count");
  EvenOutFaces(loops, spacing, boundaryCorners, points, triangles);

  // Vertex numbers: the used points row by row from the top, left to
  // right, with the two eye centres slotted in at their fixed numbers.
  std::vector<int> order(points.size());
  for (size_t i = 0; i < points.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    const LatticePoint& p = points[static_cast<size_t>(a)];
    const LatticePoint& q = points[static_cast<size_t>(b)];
    return p[1] != q[1] ? p[1] > q[1] : p[0] < q[0];
  });
  std::vector<PlanePoint> plane(kVertexCount);
  std::vector<bool> used(kVertexCount, true);
  std::vector<int> numberOf(points.size());
  const PlanePoint leftCentre = {-kEyeU, kEyeV}, rightCentre = {kEyeU, kEyeV};
  size_t next = 0;
  for (int number = 1; number <= kVertexCount; ++number) {
    const size_t slot = static_cast<size_t>(number - 1);
    if (number == kUnusedLeftEye || number == kUnusedRightEye) {
      plane[slot] = number == kUnusedLeftEye ? leftCentre : rightCentre;
      used[slot] = false;
      continue;
    }
    const int point = order[next++];
    plane[slot] = ToPlane(points[static_cast<size_t>(point)]);
    numberOf[static_cast<size_t>(point)] = number;
  }

  GeneratedMesh mesh;
  for (const Triangle& t : triangles) {
    Triangle face = {numberOf[static_cast<size_t>(t[0])], numberOf[static_cast<size_t>(t[1])],
                     numberOf[static_cast<size_t>(t[2])]};
    // Lowest number first (the turn is kept), faces sorted by their numbers.
    while (face[0] > face[1] || face[0] > face[2]) face = {face[1], face[2], face[0]};
    mesh.faces.push_back(face);
  }
  std::sort(mesh.faces.begin(), mesh.faces.end());

  // Wrap less and less tightly (wrap radius 45 + step / 500) until exactly
  // kFrontFaces faces keep a winding normal towards -y: coarse steps of 25
  // until the count is reached, then single steps from the last coarse one.
  auto wrapped = [&](int step, int* front) {
    const double wrapRadius = 45.0 + step * 0.002;
    std::vector<SpacePoint> space;
    for (const PlanePoint& p : plane) space.push_back(WrapFace(p, wrapRadius));
    std::vector<Point3> rounded = FitAndRound(space, used);
    *front = 0;
    bool flat = false;
    for (const Triangle& f : mesh.faces) {
      const std::array<long long, 3> n = WindingNormal(rounded, f);
      if (n[1] < 0) ++*front;
      if (n[0] == 0 && n[1] == 0 && n[2] == 0) flat = true;
    }
    if (flat) *front = -1;
    return rounded;
  };
  int coarse = 0, front = 0;
  while (coarse <= 10000) {
    wrapped(coarse + 25, &front);
    if (front >= kFrontFaces) break;
    coarse += 25;
  }
  for (int step = coarse; step <= coarse + 50; ++step) {
    std::vector<Point3> rounded = wrapped(step, &front);
    if (front == kFrontFaces) {
      mesh.vertices = rounded;
      for (const PlanePoint& p : plane) mesh.plane.push_back({p.u, p.v});
      return mesh;
    }
  }
  MaskError("no wrap gives the front face count");
}
