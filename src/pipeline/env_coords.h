// Environment-map coordinates from the rotated normals.
//
//   RotateVertices(VertexNormals, ViewNormals, ...);
//   ComputeEnvCoords(127);    // EnvCoords[1..VertexCount], each 0-255
//
// For each vertex, from the last down: len = IntSqrt(nx² + ny² + nz²) + 1
// (16 bits), u = EnvTable[nx*scale/len + 128], v = EnvTable[ny*scale/len + 128],
// from the low 16 bits of ViewNormals. scale is 0-127 and every normal short
// enough that len stays below 32768.
#pragma once

#include <cstdint>

void ComputeEnvCoords(int16_t scale);
