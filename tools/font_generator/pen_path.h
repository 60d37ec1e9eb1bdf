// Usage: PenPath stem = PenPath(1.25).MoveTo(1.25, 1.3).LineTo(1.25, 37.4);
//        PenPath bowl = PenPath(1.25).MoveTo(...).QuadTo(cx, cy, x, y);
//
// One stroke of a letter: the path a round pen of a given radius follows,
// in pixel units of the glyph's own cell (x to the right, y down). Curves
// are flattened into short segments as they are added.
#pragma once

#include <vector>

struct PathPoint {
  double x;
  double y;
};

class PenPath {
 public:
  explicit PenPath(double penRadius) : radius_(penRadius) {}

  // Starts the path at (x, y).
  PenPath& MoveTo(double x, double y);
  // A straight stroke to (x, y).
  PenPath& LineTo(double x, double y);
  // A quadratic curve to (x, y) pulled towards the control point (cx, cy);
  // with the control point on a corner it rounds that corner.
  PenPath& QuadTo(double cx, double cy, double x, double y);
  // A cubic curve to (x, y) with two control points.
  PenPath& CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);

  double Radius() const { return radius_; }
  const std::vector<PathPoint>& Points() const { return points_; }

 private:
  double radius_;
  std::vector<PathPoint> points_;
};
