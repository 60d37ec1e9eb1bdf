// The contact sheet shows the content as the show reads it: meshes decoded
// by their fixed layouts, the backdrop stretched as the scenes stretch it.
#include <gtest/gtest.h>

#include <vector>

#include "image_panels.h"
#include "mesh_preview.h"

namespace {

// A tetrahedron in the given encoding: 4 vertices, 4 faces.
std::vector<unsigned char> Tetrahedron(bool wordFaces) {
  // Three signed bytes per vertex: (10, 0, 0), (-10, 0, 0), (0, 10, 0) and (0, 0, 10). The face
  // numbers follow at once, so the data is 12 + 12 = 24 bytes with byte faces and 12 + 24 = 36
  // with word faces.
  std::vector<unsigned char> bytes = {10, 0, 0, 0xF6, 0, 0, 0, 10, 0, 0, 0, 10};  // x of vertex 2 is -10
  const int faces[4][3] = {{1, 2, 3}, {1, 3, 4}, {1, 4, 2}, {2, 4, 3}};
  for (const auto& face : faces) {
    for (const int v : face) {
      bytes.push_back(static_cast<unsigned char>(v));
      // The high byte of a little-endian word, zero because the vertex numbers stop at 4.
      if (wordFaces) bytes.push_back(0);
    }
  }
  return bytes;
}

TEST(MeshPreview, DecodesByteAndWordFacesAndDoublesXWhereTheLayoutSays) {
  for (const bool words : {false, true}) {
    for (const bool doubleX : {false, true}) {
      const MeshLayout layout{"T", "t.bin", 4, 4, words, doubleX};
      std::string problem;
      const auto mesh = DecodeMeshFile(Tetrahedron(words), layout, problem);
      // Stops here on a failed decode, since the lines below dereference the mesh.
      ASSERT_TRUE(mesh) << problem;
      ASSERT_EQ(mesh->vertices.size(), 4U);
      EXPECT_EQ(mesh->vertices[1][0], doubleX ? -20 : -10);  // a signed byte
      EXPECT_EQ(mesh->vertices[3][2], 10);
      ASSERT_EQ(mesh->faces.size(), 4U);
      // The last face, {2, 4, 3} in the data, with 1 taken from each number.
      EXPECT_EQ(mesh->faces[3], (std::array<int, 3>{1, 3, 2}));  // 1-based in the file
    }
  }
}

TEST(MeshPreview, ReadsWordFacesLittleEndian) {
  // 300 vertices, all at the origin: only their count matters, as it makes face numbers above 255
  // valid.
  std::vector<unsigned char> bytes(300 * 3, 0);
  // 300 is 0x012C and goes in as 2C 01. Read the other way round, 1 would become 256 and 300 would
  // become 11265, beyond the last vertex.
  for (const int v : {1, 256, 300}) {  // 256 = 0x0100
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  std::string problem;
  const auto mesh = DecodeMeshFile(bytes, {"W", "w.bin", 300, 1, true, false}, problem);
  ASSERT_TRUE(mesh) << problem;
  EXPECT_EQ(mesh->faces[0], (std::array<int, 3>{0, 255, 299}));
}

TEST(MeshPreview, RefusesAWrongSizeOrAVertexNumberOutOfRange) {
  const MeshLayout layout{"T", "t.bin", 4, 4, false, false};
  std::string problem;
  std::vector<unsigned char> bytes = Tetrahedron(false);
  // 23 bytes where the layout needs 24.
  bytes.pop_back();
  EXPECT_FALSE(DecodeMeshFile(bytes, layout, problem));
  EXPECT_EQ(problem, "WRONG SIZE");
  // The nearest numbers on either side of the valid range 1..4, put into the last corner of the
  // last face so that the check has to reach the end of the data.
  for (const int bad : {0, 5}) {
    bytes = Tetrahedron(false);
    bytes.back() = static_cast<unsigned char>(bad);
    EXPECT_FALSE(DecodeMeshFile(bytes, layout, problem)) << bad;
    EXPECT_EQ(problem, "BAD VERTEX NUMBER");
  }
}

TEST(MeshPreview, DrawsTheMeshInsideItsCellOnly) {
  RgbCanvas canvas(60, 40, {0, 0, 0});
  std::string problem;
  const auto mesh = DecodeMeshFile(Tetrahedron(false), {"T", "t.bin", 4, 4, false, false}, problem);
  ASSERT_TRUE(mesh);
  RenderMesh(canvas, {10, 5, 30}, *mesh, MeshView::Angled);
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      // The canvas starts black, so a pixel with some red in it counts as drawn.
      const bool drawn = canvas.Get(x, y).r != 0;
      const bool inCell = x >= 10 && x < 40 && y >= 5 && y < 35;
      (inCell ? inside : outside) += drawn ? 1 : 0;
    }
  }
  // Without this lower bound, a renderer that draws nothing would pass the check on the outside
  // pixels.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST(BackdropPanel, StretchesEachByteIntoFivePixelsOnTwoRows) {
  std::vector<unsigned char> packed(8192, 0);
  packed[0] = 0x3C;
  RgbCanvas canvas(320, 200, {9, 9, 9});
  DrawBackdrop(canvas, 0, 0, packed.data(), 1, BlueVioletEntry);
  // 0x3C holds the levels 3 and 12. Each is multiplied by 4, giving 12 and 48; each fills two
  // pixels, and the middle pixel takes their mean, 30.
  const int expected[5] = {12, 12, 30, 48, 48};
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 5; ++k) EXPECT_EQ(canvas.Get(k, row), BlueVioletEntry(expected[k])) << k << "," << row;
  EXPECT_EQ(canvas.Get(5, 0), BlueVioletEntry(0));
  EXPECT_EQ(canvas.Get(0, 2), BlueVioletEntry(0));
}

}  // namespace
