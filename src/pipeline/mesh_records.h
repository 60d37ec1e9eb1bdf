// The records of the mesh blocks. They are packed and little-endian because
// Vertices, Faces and VertexNormals are written to the mesh files byte for byte.
#pragma once

#include <cstdint>

struct Vec3 {
  int32_t x, y, z;
};

// Three 1-based vertex numbers.
struct Face {
  uint16_t a, b, c;
};

// A face number (1-based) and its depth key; 6 bytes, so 2000 fit in 12000.
struct __attribute__((packed)) FaceOrderEntry {
  int16_t face;
  int32_t key;
};

// Environment-map coordinates, 0-255 each.
struct EnvCoord {
  uint16_t u, v;
};

static_assert(sizeof(Vec3) == 12);
static_assert(sizeof(Face) == 6);
static_assert(sizeof(FaceOrderEntry) == 6);
static_assert(sizeof(EnvCoord) == 4);

inline constexpr int kBlockBytes = 12000;
inline constexpr int kMaxVertices = 1000;  // Vec3 records per block
inline constexpr int kMaxFaces = 2000;     // Face or FaceOrderEntry records per block
