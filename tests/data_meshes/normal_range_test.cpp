// The normals the program computes from the meshes stay inside the widths
// its arithmetic has: face normals in 16 bits without wrapping, vertex
// normals short enough for the environment-map lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh_topology.h"

TEST(EmbeddedMeshes, FaceNormalProductsFitSixteenBits) {
  for (const EmbeddedMesh& embedded : EmbeddedMeshes) {
    SCOPED_TRACE(embedded.name);
    const DecodedMesh mesh = DecodeEmbedded(embedded.name);
    for (const Corners& f : mesh.faces) {
      const Coords& a = mesh.Vertex(f[0]);
      const Coords& b = mesh.Vertex(f[1]);
      const Coords& c = mesh.Vertex(f[2]);
      // Every difference and product of the face-normal formula, exactly.
      const int64_t d[2][3] = {{b[0] - a[0], b[1] - a[1], b[2] - a[2]},
                               {c[0] - a[0], c[1] - a[1], c[2] - a[2]}};
      const int64_t products[6] = {d[0][1] * d[1][2], d[1][1] * d[0][2], d[0][0] * d[1][2],
                                   d[1][0] * d[0][2], d[0][1] * d[1][0], d[1][1] * d[0][0]};
      for (int64_t p : products) EXPECT_LE(std::llabs(p), 32767);
      const std::array<int16_t, 3> n = FaceNormal16(mesh, f);
      EXPECT_EQ(n[0], products[0] - products[1]);
      EXPECT_EQ(n[1], products[2] - products[3]);
      EXPECT_EQ(n[2], products[4] - products[5]);
    }
  }
}

TEST(EmbeddedMeshes, VertexNormalsAreShorterThan4000) {
  for (const EmbeddedMesh& embedded : EmbeddedMeshes) {
    SCOPED_TRACE(embedded.name);
    for (const Coords& n : VertexNormals(DecodeEmbedded(embedded.name))) {
      const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
      EXPECT_LT(length, 4000.0);
    }
  }
}
