// DecodeMesh on small encoded meshes: signed bytes, byte and word corners,
// the doubled x, cleared blocks, TexCoords left alone, the normals, the dots
// and the mesh file.
#include <gtest/gtest.h>

#include <cstring>

#include "pipeline/decode_mesh.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "temp_drive_fixture.h"
#include "test_meshes.h"

namespace {

// An embedded mesh over bytes that the test owns.
struct EncodedMesh {
  // mesh points into bytes and at size, so an EncodedMesh must stay where it was built: a copy's
  // mesh would still refer to the original's storage.
  std::vector<uint8_t> bytes;
  unsigned long size = 0;
  EmbeddedMesh mesh{};

  EncodedMesh(const char* name, const std::vector<int8_t>& xyz, const std::vector<uint16_t>& corners,
              bool wordFaces, bool doubleX) {
    for (int8_t c : xyz) bytes.push_back(static_cast<uint8_t>(c));
    // Each corner goes low byte first. Without wordFaces the high byte is dropped, so such a mesh
    // can only name vertices up to 255.
    for (uint16_t c : corners) {
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      if (wordFaces) bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    size = bytes.size();
    // Filled in last, because growing bytes can move its storage and leave an earlier data()
    // pointer dangling. Both counts are a third of their list's length: 12 coordinates make 4
    // vertices.
    mesh = {name, static_cast<int16_t>(xyz.size() / 3), static_cast<int16_t>(corners.size() / 3),
            wordFaces, doubleX, bytes.data(), &size};
  }
};

class DecodeMeshTest : public TempDriveTest {
 protected:
  // Fills the blocks with old bytes under a different seed each, so that a test can tell a cleared
  // block from one that DecodeMesh never wrote. The copy of TexCoords starts at element 1, where
  // the blocks' used part begins.
  void SetUp() override {
    TempDriveTest::SetUp();
    FillBlockBytes(Vertices, 1);
    FillBlockBytes(Faces, 2);
    FillBlockBytes(VertexNormals, 3);
    FillBlockBytes(TexCoords, 4);
    std::memcpy(texCoordsBefore, &TexCoords[1], kBlockBytes);
  }
  bool TexCoordsUnchanged() const { return std::memcmp(texCoordsBefore, &TexCoords[1], kBlockBytes) == 0; }

  uint8_t texCoordsBefore[kBlockBytes];
};

bool BytesAreZero(const void* start, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(start);
  for (size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST_F(DecodeMeshTest, ByteMeshFillsClearedBlocksAndItsFile) {
  // The sphere's first fan face, and one vertex that no face uses.
  EncodedMesh encoded("probe", {0, -125, 0, 0, -115, 48, -18, -115, 44, -128, 127, -1},
                      {1, 2, 3}, false, false);
  DecodeMesh(encoded.mesh);

  EXPECT_EQ(VertexCount, 4);
  EXPECT_EQ(FaceCount, 1);
  EXPECT_EQ(Vertices[3].x, -18);
  EXPECT_EQ(Vertices[4].x, -128);
  EXPECT_EQ(Vertices[4].y, 127);
  EXPECT_EQ(Vertices[4].z, -1);
  EXPECT_EQ(Faces[1].a, 1);
  EXPECT_EQ(Faces[1].c, 3);
  EXPECT_EQ(VertexNormals[2].y, 864);  // the face normal (-40, 864, -180), not added to old bytes
  EXPECT_EQ(VertexNormals[2].z, -180);
  // Vertex 4 belongs to no face, so its normal must be zero and not the filler bytes from SetUp.
  EXPECT_EQ(VertexNormals[4].x, 0);
  // Four vertices of 12 bytes take 48 of the block's 12000 bytes; the remaining 11952 must have
  // been cleared.
  EXPECT_TRUE(BytesAreZero(&Vertices[5], kBlockBytes - 4 * sizeof(Vec3)));
  EXPECT_TRUE(BytesAreZero(&Faces[2], kBlockBytes - sizeof(Face)));
  EXPECT_TRUE(BytesAreZero(&VertexNormals[5], kBlockBytes - 4 * sizeof(Vec3)));
  EXPECT_TRUE(TexCoordsUnchanged());

  std::vector<uint8_t> file = ReadFile(HostPath("probe.$$$"));
  ASSERT_EQ(file.size(), 36000u);
  EXPECT_EQ(std::memcmp(file.data(), &Vertices[1], kBlockBytes), 0);
  EXPECT_EQ(std::memcmp(file.data() + 12000, &Faces[1], kBlockBytes), 0);
  EXPECT_EQ(std::memcmp(file.data() + 24000, &VertexNormals[1], kBlockBytes), 0);
}

// 258 is stored as the bytes 2, 1: read in the other order it would be 513, and read as single
// bytes it would be 2. The 300 vertices keep each corner in range, and they alone account for the
// 9 dots, one for each full 32 vertices.
TEST_F(DecodeMeshTest, WordCornersAreLittleEndian) {
  std::vector<int8_t> xyz(300 * 3);
  for (size_t i = 0; i < xyz.size(); ++i) xyz[i] = static_cast<int8_t>(i % 97);
  EncodedMesh encoded("words", xyz, {258, 1, 300, 2, 256, 3}, true, false);
  uint16_t dotsBefore = ProgressCounter;
  DecodeMesh(encoded.mesh);
  EXPECT_EQ(FaceCount, 2);
  EXPECT_EQ(Faces[1].a, 258);
  EXPECT_EQ(Faces[1].b, 1);
  EXPECT_EQ(Faces[1].c, 300);
  EXPECT_EQ(Faces[2].b, 256);
  EXPECT_EQ(ProgressCounter - dotsBefore, 300 / 32);
}

// Doubling must come after widening: -128 becomes -256, while doubling within a byte would wrap to
// 0, and 127 would become -2 instead of 254. y and z stay as they are stored.
TEST_F(DecodeMeshTest, DoubledXIsTheSignExtendedByteTimesTwo) {
  EncodedMesh encoded("tamrik", {-128, -128, -128, 127, 127, 127, -104, -15, -36}, {1, 2, 3}, false,
                      true);
  DecodeMesh(encoded.mesh);
  EXPECT_EQ(Vertices[1].x, -256);
  EXPECT_EQ(Vertices[1].y, -128);
  EXPECT_EQ(Vertices[2].x, 254);
  EXPECT_EQ(Vertices[2].z, 127);
  EXPECT_EQ(Vertices[3].x, -208);
  EXPECT_EQ(Vertices[3].y, -15);
}

}  // namespace
