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
};
