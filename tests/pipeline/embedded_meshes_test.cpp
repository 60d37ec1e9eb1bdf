// Start-up's decoding of the six embedded meshes: their encodings, the
// dots, and the facts of the meshes that the scenes and the environment
// mapping rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "data/embedded_data.h"
#include "pipeline/decode_mesh.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "temp_drive_fixture.h"

namespace {

using EmbeddedMeshes6 = TempDriveTest;

// A mesh stores three coordinate bytes per vertex and three corners per face, each of one or two
// bytes. For example, 997 vertices and 1867 faces with word corners need 2991 + 11202 = 14193
// bytes.
TEST_F(EmbeddedMeshes6, EncodingsMatchTheirCounts) {
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) {
    unsigned long corner = mesh.wordFaces ? 2 : 1;
    EXPECT_EQ(*mesh.size, 3ul * static_cast<unsigned long>(mesh.vertexCount) +
                              3ul * corner * static_cast<unsigned long>(mesh.faceCount))
        << mesh.name;
  }
}

TEST_F(EmbeddedMeshes6, DecodingAllSixShowsTheirDotsAndLeavesSixFiles) {
  // In the order of EmbeddedMeshes. The mask's 997 vertices give 997 / 32 = 31 dots; its faces add
  // none.
  const int dots[6] = {31, 2, 4, 3, 9, 3};
  uint16_t total = ProgressCounter;
  for (int m = 0; m < 6; ++m) {
    const EmbeddedMesh& mesh = EmbeddedMeshes[m];
    uint16_t before = ProgressCounter;
    DecodeMesh(mesh);
    EXPECT_EQ(ProgressCounter - before, dots[m]) << mesh.name;
    for (int f = 1; f <= FaceCount; ++f) {
      for (uint16_t c : {Faces[f].a, Faces[f].b, Faces[f].c}) {
        // Corners count from 1, so 0 is as wrong as a number past VertexCount.
        ASSERT_TRUE(c >= 1 && c <= VertexCount) << mesh.name << " face " << f;
      }
    }
    EXPECT_EQ(ReadFile(HostPath(std::string(mesh.name) + ".$$$")).size(), 36000u) << mesh.name;
  }
  EXPECT_EQ(ProgressCounter - total, 52);
}

// The normals keep unequal lengths, 874 at vertex 1 and 2240 at vertex 50, so code that uses them
// cannot assume a common length. The name check stops the test if the table's order changes.
TEST_F(EmbeddedMeshes6, SphereNormalsOfTheWorkedExample) {
  DecodeMesh(EmbeddedMeshes[3]);
  ASSERT_STREQ(EmbeddedMeshes[3].name, "sphere");
  EXPECT_EQ(VertexNormals[1].x, 0);
  EXPECT_EQ(VertexNormals[1].y, 874);
  EXPECT_EQ(VertexNormals[1].z, 0);
  EXPECT_EQ(VertexNormals[50].x, 0);
  EXPECT_EQ(VertexNormals[50].y, 0);
  EXPECT_EQ(VertexNormals[50].z, -2240);
}

// With no face to contribute, these two normals must be exactly zero. ComputeEnvCoords accepts a
// zero normal and gives it the coordinates (128, 128).
TEST_F(EmbeddedMeshes6, MaskVerticesThatNoFaceUsesGetTheZeroNormal) {
  DecodeMesh(EmbeddedMeshes[0]);
  ASSERT_STREQ(EmbeddedMeshes[0].name, "mask");
  for (int i : {244, 667}) {
    EXPECT_EQ(VertexNormals[i].x, 0) << i;
    EXPECT_EQ(VertexNormals[i].y, 0) << i;
    EXPECT_EQ(VertexNormals[i].z, 0) << i;
  }
}

// Its x values are stored halved and doubled by DecodeMesh, so the stored range is -126 to 126 and
// an odd x would mean that the doubling was missed. Vertex 1 has the stored x -104, hence -208.
TEST_F(EmbeddedMeshes6, TamrikHasOnlyEvenXFromMinus252To252) {
  DecodeMesh(EmbeddedMeshes[5]);
  ASSERT_STREQ(EmbeddedMeshes[5].name, "tamrik");
  int32_t lowest = 0, highest = 0;
  for (int i = 1; i <= VertexCount; ++i) {
    EXPECT_EQ(Vertices[i].x % 2, 0) << i;
    lowest = std::min(lowest, Vertices[i].x);
    highest = std::max(highest, Vertices[i].x);
  }
  EXPECT_EQ(lowest, -252);
  EXPECT_EQ(highest, 252);
  EXPECT_EQ(Vertices[1].x, -208);
  EXPECT_EQ(Vertices[53].x, -208);
  EXPECT_EQ(Vertices[53].y, 15);
}

}  // namespace
