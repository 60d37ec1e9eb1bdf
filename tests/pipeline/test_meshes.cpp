// The tests' own meshes.
#include "test_meshes.h"

#include <cmath>
#include <cstring>

#include "shell/shared_buffers.h"

namespace {

// Builds vertex and face lists and copies them into the shared blocks. The sphere's vertices are
// pushed pole, rings, pole, and its faces name them by the 1-based numbers this order gives, so
// the two must change together. SetMesh then replaces whatever mesh was there.
int32_t Nearest(double value) { return static_cast<int32_t>(std::lround(value)); }

}  // namespace

// Ring r (0-6) lies at latitude 22.5 * (r + 1) degrees from the pole at -y.
void BuildTestSphere() {
  const double step = std::acos(-1.0) / 8;
  std::vector<Vec3> v;
  v.push_back({0, -125, 0});
  for (int ring = 0; ring < 7; ++ring) {
    double latitude = step * (ring + 1);
    int32_t y = Nearest(-125 * std::cos(latitude));
    int32_t radius = Nearest(125 * std::sin(latitude));
    for (int k = 0; k < 16; ++k) {
      // The radius is already a whole number here: ring 0 has 48, so k = 1 gives (-18, -115, 44).
      v.push_back({Nearest(-radius * std::sin(step * k)), y, Nearest(radius * std::cos(step * k))});
    }
  }
  v.push_back({0, 125, 0});

  std::vector<Face> f;
  auto add = [&f](int a, int b, int c) {
    f.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)});
  };
  for (int k = 0; k < 16; ++k) add(1, 2 + k, 2 + (k + 1) % 16);
  for (int band = 0; band < 6; ++band) {
    // First vertices of two neighbouring rings; band 5 joins 82-97 to 98-113.
    int p = 2 + 16 * band, q = p + 16;
    for (int k = 0; k < 16; ++k) {
      int next = (k + 1) % 16;
      add(p + k, q + k, q + next);
      add(p + k, q + next, p + next);
    }
  }
  for (int k = 0; k < 15; ++k) add(114, 113 - k, 112 - k);
  // Closes the fan across the wrap, as the loop ends with (114, 99, 98).
  add(114, 98, 113);
  SetMesh(v, f);
}

// Records 1..n of each block, the rest zero.
void SetMesh(const std::vector<Vec3>& vertices, const std::vector<Face>& faces) {
  std::memset(&Vertices[1], 0, kBlockBytes);
  std::memset(&Faces[1], 0, kBlockBytes);
  // ComputeVertexNormals adds to what this block holds, so old normals would leak into the
  // results.
  std::memset(&VertexNormals[1], 0, kBlockBytes);
  for (size_t i = 0; i < vertices.size(); ++i) Vertices[i + 1] = vertices[i];
  for (size_t i = 0; i < faces.size(); ++i) Faces[i + 1] = faces[i];
  VertexCount = static_cast<int16_t>(vertices.size());
  FaceCount = static_cast<int16_t>(faces.size());
}
