// ComputeVertexNormals: the sphere's worked values, truncation, 16-bit face
// normals, repeated corners, what the block held before, and the dots; and
// the one-pass method against the scan of every face for every vertex.
#include <gtest/gtest.h>

#include <random>

#include "pipeline/vertex_normals.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "test_meshes.h"

namespace {

void ComputeCurrent() {
  ComputeVertexNormals(Vertices, Faces, VertexNormals, VertexCount, FaceCount);
}

void ExpectVec(const Vec3& actual, Vec3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

int16_t W16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// The method as first described: every vertex scans every corner of every
// face. Written out plainly here to check the faster one against it.
void SlowVertexNormals(const Vec3* vertices, const Face* faces, Vec3* normals, int vertexCount,
                       int faceCount) {
  std::vector<int16_t> fx(static_cast<size_t>(faceCount) + 1), fy(fx.size()), fz(fx.size());
  for (int f = 1; f <= faceCount; ++f) {
    const Vec3 &p1 = vertices[faces[f].a], &p2 = vertices[faces[f].b], &p3 = vertices[faces[f].c];
    int16_t x1 = W16(p1.x), y1 = W16(p1.y), z1 = W16(p1.z);
    int16_t x2 = W16(p2.x), y2 = W16(p2.y), z2 = W16(p2.z);
    int16_t x3 = W16(p3.x), y3 = W16(p3.y), z3 = W16(p3.z);
    auto d = [](int16_t a, int16_t b) { return W16(a - b); };
    auto m = [](int16_t a, int16_t b) { return W16(a * b); };
    fx[size_t(f)] = W16(m(d(y2, y1), d(z3, z1)) - m(d(y3, y1), d(z2, z1)));
    fy[size_t(f)] = W16(m(d(x2, x1), d(z3, z1)) - m(d(x3, x1), d(z2, z1)));
    fz[size_t(f)] = W16(m(d(y2, y1), d(x3, x1)) - m(d(y3, y1), d(x2, x1)));
  }
  for (int i = 1; i <= vertexCount; ++i) {
    int64_t sx = normals[i].x, sy = normals[i].y, sz = normals[i].z;
    int count = 0;
    for (int f = 1; f <= faceCount; ++f) {
      for (uint16_t corner : {faces[f].a, faces[f].b, faces[f].c}) {
        if (corner != i) continue;
        sx += fx[size_t(f)];
        sy += fy[size_t(f)];
        sz += fz[size_t(f)];
        ++count;
      }
    }
    if (count == 0) {
      normals[i] = {0, 0, 0};
    } else {
      normals[i] = {static_cast<int32_t>(sx / count), static_cast<int32_t>(sy / count),
                    static_cast<int32_t>(sz / count)};
    }
  }
}

TEST(VertexNormals, SphereWorkedExample) {
  BuildTestSphere();
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {0, 874, 0});     // the pole at y = -125
  ExpectVec(VertexNormals[50], {0, 0, -2240});  // (0, 0, 125) on the equator
}

TEST(VertexNormals, OneFaceGetsItsFaceNormalAtEveryCorner) {
  SetMesh({{0, -125, 0}, {0, -115, 48}, {-18, -115, 44}}, {{1, 2, 3}});
  ComputeCurrent();
  for (int i = 1; i <= 3; ++i) ExpectVec(VertexNormals[i], {-40, 864, -180});
}

TEST(VertexNormals, FaceNormalUsesLow16BitsAndWrapsItsProducts) {
  // Corners 65536 apart in x are the same point to the face normal.
  SetMesh({{65536, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{1, 2, 3}});
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {0, 0, -100});
  // 200 * 200 = 40000 wraps to -25536 in 16 bits, so z = -25536 - 0.
  SetMesh({{0, 0, 0}, {200, 0, 0}, {0, 200, 0}}, {{1, 2, 3}});
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {0, 0, 25536});
}

TEST(VertexNormals, SumsAreDividedTruncatingTowardZero) {
  // Vertex 1 is in two faces with the normals (-3, -3, 0) and (-4, 10, 1):
  // the sum (-7, 7, 1) over 2 gives (-3, 3, 0), not (-4, 3, 0).
  SetMesh({{0, 0, 0}, {-3, -3, -3}, {-3, -3, -2}, {-3, 1, 2}, {-2, 1, -2}},
          {{1, 2, 3}, {1, 4, 5}});
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {-3, 3, 0});
  ExpectVec(VertexNormals[2], {-3, -3, 0});
}

TEST(VertexNormals, ACornerNamedTwiceCountsTwice) {
  // Face 1 names vertex 1 twice and is degenerate (normal 0); face 2 gives
  // (-4, 10, 1). Vertex 1: (0 + 0 + (-4, 10, 1)) / 3.
  SetMesh({{0, 0, 0}, {5, 5, 5}, {-3, 1, 2}, {-2, 1, -2}}, {{1, 1, 2}, {1, 3, 4}});
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {-1, 3, 0});
}

TEST(VertexNormals, AddsToWhatTheBlockHeldAndZeroesUnusedVertices) {
  SetMesh({{0, 0, 0}, {-3, 1, 2}, {-2, 1, -2}, {9, 9, 9}}, {{1, 2, 3}});
  for (int i = 1; i <= 4; ++i) VertexNormals[i] = {100, -101, 7};
  ComputeCurrent();
  ExpectVec(VertexNormals[1], {96, -91, 8});  // (old + (-4, 10, 1)) / 1
  ExpectVec(VertexNormals[4], {0, 0, 0});     // no face uses vertex 4
}

TEST(VertexNormals, OneDotPerMultipleOf32) {
  struct Case {
    int vertices, dots;
  };
  for (Case c : {Case{31, 0}, Case{32, 1}, Case{114, 3}, Case{997, 31}, Case{1000, 31}}) {
    std::vector<Vec3> v(static_cast<size_t>(c.vertices), Vec3{1, 2, 3});
    SetMesh(v, {{1, 2, 3}});
    uint16_t before = ProgressCounter;
    ComputeCurrent();
    EXPECT_EQ(ProgressCounter - before, c.dots) << c.vertices << " vertices";
  }
}

TEST(VertexNormals, OnePassEqualsScanningEveryFaceForEveryVertex) {
  std::mt19937 random(1234);
  for (int round = 0; round < 20; ++round) {
    int vertexCount = 1 + static_cast<int>(random() % 300);
    int faceCount = 1 + static_cast<int>(random() % 600);
    std::uniform_int_distribution<int32_t> coordinate(round % 2 ? -128 : -40000, round % 2 ? 127 : 40000);
    std::uniform_int_distribution<int> corner(1, vertexCount);
    std::vector<Vec3> v(static_cast<size_t>(vertexCount));
    for (Vec3& p : v) p = {coordinate(random), coordinate(random), coordinate(random)};
    std::vector<Face> f(static_cast<size_t>(faceCount));
    for (Face& face : f) {
      face = {static_cast<uint16_t>(corner(random)), static_cast<uint16_t>(corner(random)),
              static_cast<uint16_t>(corner(random))};
    }
    SetMesh(v, f);
    std::vector<Vec3> expected(static_cast<size_t>(vertexCount) + 1);
    for (int i = 1; i <= vertexCount; ++i) {
      VertexNormals[i] = {coordinate(random), coordinate(random), coordinate(random)};
      expected[size_t(i)] = VertexNormals[i];
    }
    SlowVertexNormals(Vertices, Faces, expected.data(), vertexCount, faceCount);
    ComputeCurrent();
    for (int i = 1; i <= vertexCount; ++i) {
      SCOPED_TRACE(testing::Message() << "round " << round << " vertex " << i);
      ExpectVec(VertexNormals[i], expected[size_t(i)]);
    }
  }
}

}  // namespace
