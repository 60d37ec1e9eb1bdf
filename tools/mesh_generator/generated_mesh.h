// A mesh as the generator builds it, in the program's decoded units.
//
//   GeneratedMesh mesh;
//   mesh.vertices.push_back({-208, -15, -36});
//   mesh.faces.push_back({1, 2, 3});     // 1-based vertex numbers
//
// Faces wind so that (b - a) x (c - a) points out of the object.
#pragma once

#include <array>
#include <vector>

using Point3 = std::array<int, 3>;
using Triangle = std::array<int, 3>;

struct GeneratedMesh {
  std::vector<Point3> vertices;
  std::vector<Triangle> faces;  // 1-based vertex numbers
  // Where a mesh is modelled flat and then bent (the mask), vertex i's
  // place in that plane, in the same order; empty otherwise.
  std::vector<std::array<double, 2>> plane;
};
