// Small meshes built by the tests themselves, straight into the shared mesh
// blocks (numbered from 1).
#pragma once

#include <cstdint>
#include <vector>

#include "pipeline/mesh_records.h"

// The 114-vertex, 224-face latitude-longitude sphere of radius 125 about the
// y axis: poles 1 and 114, seven rings of 16 from y = -115 to 115, each ring
// starting on +z and turning towards -x, coordinates rounded to nearest.
// Fills Vertices and Faces and sets the counts; VertexNormals is cleared.
void BuildTestSphere();

// Puts the given vertices and faces into the blocks (records 1..n), clears
// the rest of the three mesh blocks and sets the counts.
void SetMesh(const std::vector<Vec3>& vertices, const std::vector<Face>& faces);

// Fills the 12000 bytes of records 1..N of a block with a byte pattern.
template <typename Record>
void FillBlockBytes(Record* block, uint8_t seed) {
  auto* bytes = reinterpret_cast<uint8_t*>(&block[1]);
  for (int i = 0; i < kBlockBytes; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
}
