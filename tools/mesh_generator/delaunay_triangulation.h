// Delaunay triangulation of points on an integer lattice, for the mask.
//
//   std::vector<LatticePoint> points = {...};
//   std::vector<Triangle> triangles = DelaunayTriangulate(points);
//
// Bowyer-Watson: points are inserted in the given order into a large
// enclosing triangle; the triangles that touch it are dropped at the end,
// leaving a triangulation of the convex hull. Orientation and in-circle
// tests are exact (128-bit integers), so the result depends only on the
// input. Triangles run counter-clockwise; indices are 0-based.
#pragma once

#include <array>
#include <vector>

#include "generated_mesh.h"

using LatticePoint = std::array<long long, 2>;

// Coordinates must lie within +-1e6.
std::vector<Triangle> DelaunayTriangulate(const std::vector<LatticePoint>& points);

// Twice the signed area of (a, b, c); positive when counter-clockwise.
long long LatticeOrientation(const LatticePoint& a, const LatticePoint& b, const LatticePoint& c);
