// The finale's sphere: poles, seven rings of 16, the faces in the order
// the renderer expects, and the normals of its worked examples.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh_topology.h"

namespace {

// Rebuilds the sphere's layout from ring heights, radii and index arithmetic, and compares the
// decoded mesh with it. Vertex positions are checked with a tolerance, the face list exactly and
// in order. The last test pins normals that depend on both, so a change to vertices or faces can
// show up there too.
constexpr int kRingY[7] = {-115, -88, -48, 0, 48, 88, 115};
constexpr int kRingRadius[7] = {48, 88, 115, 125, 115, 88, 48};

}  // namespace

TEST(SphereMesh, HasPolesAndRingsStartingOnPlusZTowardsMinusX) {
  const DecodedMesh mesh = DecodeEmbedded("sphere");
  EXPECT_EQ(mesh.Vertex(1), (Coords{0, -125, 0}));
  EXPECT_EQ(mesh.Vertex(114), (Coords{0, 125, 0}));
  EXPECT_EQ(mesh.Vertex(2), (Coords{0, -115, 48}));
  EXPECT_EQ(mesh.Vertex(3), (Coords{-18, -115, 44}));
  EXPECT_EQ(mesh.Vertex(50), (Coords{0, 0, 125}));
  for (int r = 0; r < 7; ++r) {
    for (int k = 0; k < 16; ++k) {
      // Vertex 1 is a pole, so ring r starts at 2 + 16r. The last one, r = 6 and k = 15, is 113,
      // just before the pole 114.
      const Coords& v = mesh.Vertex(2 + 16 * r + k);
      EXPECT_EQ(v[1], kRingY[r]);
      EXPECT_NEAR(std::hypot(v[0], v[2]), kRingRadius[r], 1.0);
      // The angle from +z grows by 22.5 degrees a step, towards -x.
      const double angle = std::atan2(-v[0], v[2]) * 180.0 / M_PI;
      // atan2 stays within 180 degrees while 22.5 * k runs up to 337.5. At k = 15 the angle is
      // near -22.5, and remainder turns the difference of -360 into 0.
      EXPECT_NEAR(std::remainder(angle - 22.5 * k, 360.0), 0.0, 1.0) << "ring " << r << " k " << k;
    }
  }
}

TEST(SphereMesh, FacesAreFansAndBandsInTheirFixedOrder) {
  std::vector<Corners> expected;
  for (int k = 0; k < 16; ++k) expected.push_back({1, 2 + k, 2 + (k + 1) % 16});
  for (int r = 0; r < 6; ++r) {
    const int p = 2 + 16 * r, q = p + 16;
    for (int k = 0; k < 16; ++k) {
      const int next = (k + 1) % 16;
      // Each quad is split along the diagonal from p + k to q + next. At r = 0, k = 15 the step
      // wraps to 0 and gives {17, 33, 18} and {17, 18, 2}.
      expected.push_back({p + k, q + k, q + next});
      expected.push_back({p + k, q + next, p + next});
    }
  }
  // This fan runs backwards from {114, 113, 112} to {114, 99, 98}; the face after the loop closes
  // it.
  for (int k = 0; k < 15; ++k) expected.push_back({114, 113 - k, 112 - k});
  expected.push_back({114, 98, 113});
  EXPECT_EQ(DecodeEmbedded("sphere").faces, expected);
}

TEST(SphereMesh, GivesTheWorkedFaceAndVertexNormals) {
  const DecodedMesh mesh = DecodeEmbedded("sphere");
  EXPECT_EQ(FaceNormal16(mesh, {1, 2, 3}), (std::array<int16_t, 3>{-40, 864, -180}));
  const std::vector<Coords> normals = VertexNormals(mesh);
  EXPECT_EQ(normals[0], (Coords{0, 874, 0}));
  EXPECT_EQ(normals[49], (Coords{0, 0, -2240}));
}
