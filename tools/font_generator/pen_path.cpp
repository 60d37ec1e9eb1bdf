// Pen paths: curves are flattened with plain polynomial arithmetic, which is
// the same on every machine.
#include "pen_path.h"

namespace {
constexpr int kCurveSteps = 16;  // fine enough for curves a few pixels across
}

// Starts the path at (x, y).
PenPath& PenPath::MoveTo(double x, double y) {
  points_.push_back({x, y});
  return *this;
}

// A straight stroke to (x, y).
PenPath& PenPath::LineTo(double x, double y) {
  points_.push_back({x, y});
  return *this;
}

// A quadratic curve to (x, y) via the control point (cx, cy).
PenPath& PenPath::QuadTo(double cx, double cy, double x, double y) {
  const PathPoint p0 = points_.back();
  for (int s = 1; s <= kCurveSteps; ++s) {
    const double t = static_cast<double>(s) / kCurveSteps;
    const double u = 1 - t;
    points_.push_back({u * u * p0.x + 2 * u * t * cx + t * t * x,
                       u * u * p0.y + 2 * u * t * cy + t * t * y});
  }
  return *this;
}

// A cubic curve to (x, y) with two control points.
PenPath& PenPath::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  const PathPoint p0 = points_.back();
  for (int s = 1; s <= kCurveSteps; ++s) {
    const double t = static_cast<double>(s) / kCurveSteps;
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    points_.push_back({a * p0.x + b * c1x + c * c2x + d * x, a * p0.y + b * c1y + c * c2y + d * y});
  }
  return *this;
}
