// Triangulation of a flat letter outline: one outer loop and any number of
// holes, on integer coordinates.
//
//   std::vector<Point2> points = {...};            // all loop corners
//   std::vector<std::vector<int>> loops = {outer, hole};  // indices into points
//   std::vector<Triangle> triangles = TriangulateLoops(points, loops);
//
// The outer loop runs counter-clockwise, holes clockwise (x right, second
// coordinate up). Every hole is bridged to the outer loop by the shortest
// free segment, then ears are clipped, best-shaped first. The result has
// (corners + 2 * holes - 2) triangles, each counter-clockwise, with
// 0-based indices into points. Aborts if the outline cannot be clipped
// (self-crossing or collinear corners).
#pragma once

#include <array>
#include <vector>

#include "generated_mesh.h"

using Point2 = std::array<int, 2>;

std::vector<Triangle> TriangulateLoops(const std::vector<Point2>& points,
                                       const std::vector<std::vector<int>>& loops);

// Twice the signed area of triangle (a, b, c): positive when counter-clockwise.
long long Orientation(const Point2& a, const Point2& b, const Point2& c);
