// Per-vertex normals for environment mapping: every vertex gets the average
// of the normals of the faces that use it.
//
//   std::memset(&VertexNormals[1], 0, kBlockBytes);   // it adds to the block
//   ComputeVertexNormals(Vertices, Faces, VertexNormals, VertexCount, FaceCount);
//
// The blocks are numbered from 1 (element 0 unused). A face normal is
// (outward x, inward y, inward z) in 16-bit arithmetic; a vertex normal is
// (old value + sum of its faces' normals) / number of its corners, truncated
// toward zero, or (0, 0, 0) for a vertex that no face uses. One progress dot
// is shown after every vertex whose number is a multiple of 32.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

// vertexCount <= 1000, faceCount <= 2000; corners outside 1..vertexCount
// count for no vertex.
void ComputeVertexNormals(const Vec3* vertices, const Face* faces, Vec3* normals,
                          int16_t vertexCount, int16_t faceCount);
