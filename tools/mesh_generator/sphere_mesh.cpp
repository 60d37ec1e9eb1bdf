// The sphere's rings and its fan and band faces; see sphere_mesh.h.
#include "sphere_mesh.h"

#include "deterministic_math.h"

namespace {

constexpr int kRings = 7;
constexpr int kRingVertices = 16;
// Ring heights and radii, pole to pole; the radii are whole numbers so that
// the rounded ring points give the face normals the renderer expects at the
// pole ((0, 874, 0) for vertex 1) and on the equator.
constexpr int kRingY[kRings] = {-115, -88, -48, 0, 48, 88, 115};
constexpr int kRingRadius[kRings] = {48, 88, 115, 125, 115, 88, 48};

}  // namespace

// Poles and rings, then the fans and bands in their fixed order.
GeneratedMesh BuildSphereMesh() {
  GeneratedMesh mesh;
  mesh.vertices.push_back({0, -125, 0});
  for (int r = 0; r < kRings; ++r) {
    for (int k = 0; k < kRingVertices; ++k) {
      const double angle = static_cast<double>(k) * kPi / 8.0;
      const double radius = kRingRadius[r];
      mesh.vertices.push_back({RoundNearest(-radius * SinDet(angle)), kRingY[r],
                               RoundNearest(radius * CosDet(angle))});
    }
  }
  mesh.vertices.push_back({0, 125, 0});

  for (int k = 0; k < kRingVertices; ++k)
    mesh.faces.push_back({1, 2 + k, 2 + (k + 1) % kRingVertices});
  for (int r = 0; r + 1 < kRings; ++r) {
    const int p = 2 + kRingVertices * r;
    const int q = p + kRingVertices;
    for (int k = 0; k < kRingVertices; ++k) {
      const int next = (k + 1) % kRingVertices;
      mesh.faces.push_back({p + k, q + k, q + next});
      mesh.faces.push_back({p + k, q + next, p + next});
    }
  }
  for (int k = 0; k < kRingVertices - 1; ++k) mesh.faces.push_back({114, 113 - k, 112 - k});
  mesh.faces.push_back({114, 98, 113});
  return mesh;
}
