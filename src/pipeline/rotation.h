// Turning a block of points into view space with three angles (1024ths of a
// turn; any 16-bit value, masked with 1023).
//
//   RotateVertices(Vertices, ViewVertices, VertexCount, AngleA, AngleB, AngleC);
//
// About x by angleX, then about y by angleY, then about z by angleZ, each
// line a pair of 32-bit products (low 32 bits) shifted right by 8, which
// rounds toward minus infinity. Records 1..count; source and destination may
// be the same block.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void RotateVertices(const Vec3* source, Vec3* destination, int16_t count, int16_t angleX,
                    int16_t angleY, int16_t angleZ);
