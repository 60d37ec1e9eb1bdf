// Counts, encodings and order of the six embedded meshes, and faces that
// name real, distinct vertices.
#include <gtest/gtest.h>

#include <cstring>

#include "mesh_topology.h"

namespace {

// Checks the embedded mesh table against a literal copy of its rows. The first test reads entries
// by index, so a reordered table fails there. The second decodes each mesh by name and bounds its
// corners by the expected vertex count before looking any vertex up.
struct Expected {
  const char* name;
  int vertices;
  int faces;
  bool words;
  bool doubledX;
};

// In decoding order.
constexpr Expected kExpected[] = {
    {"mask", 997, 1867, true, false},   {"oxlin", 92, 172, false, false},
    {"horblin", 150, 272, false, false}, {"sphere", 114, 224, false, false},
    {"vase", 300, 596, true, false},    {"tamrik", 104, 184, false, true},
};

}  // namespace

TEST(EmbeddedMeshes, HaveTheirCountsEncodingsAndOrder) {
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected& e = kExpected[i];
    const EmbeddedMesh& m = EmbeddedMeshes[i];
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(m.name, e.name);
    EXPECT_EQ(m.vertexCount, e.vertices);
    EXPECT_EQ(m.faceCount, e.faces);
    EXPECT_EQ(m.wordFaces, e.words);
    EXPECT_EQ(m.doubleX, e.doubledX);
    const unsigned long elementBytes = e.words ? 2 : 1;
    // A vertex takes three bytes and a face three elements of one or two bytes. For the mask that
    // is 3 * 997 + 3 * 1867 * 2 = 14193 bytes.
    EXPECT_EQ(*m.size, 3UL * static_cast<unsigned long>(e.vertices) +
                           3UL * static_cast<unsigned long>(e.faces) * elementBytes);
  }
}

TEST(EmbeddedMeshes, FacesNameThreeDistinctVerticesAndAreNotFlat) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const DecodedMesh mesh = DecodeEmbedded(e.name);
    for (const Corners& f : mesh.faces) {
      for (int corner : f) {
        EXPECT_GE(corner, 1);
        EXPECT_LE(corner, e.vertices);
      }
      // The checks above only report a bad corner and go on. Vertex() does not check its index, so
      // such a face must be skipped before its normal is taken.
      if (f[0] < 1 || f[1] < 1 || f[2] < 1 || f[0] > e.vertices || f[1] > e.vertices ||
          f[2] > e.vertices)
        continue;
      EXPECT_TRUE(f[0] != f[1] && f[1] != f[2] && f[0] != f[2]);
      const std::array<int64_t, 3> n = WindingNormal(mesh, f);
      EXPECT_FALSE(n[0] == 0 && n[1] == 0 && n[2] == 0)
          << "flat face " << f[0] << " " << f[1] << " " << f[2];
    }
  }
}
