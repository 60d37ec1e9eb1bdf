// Normalising the rotated normals' x and y into map coordinates.
#include "pipeline/env_coords.h"

#include "data/embedded_data.h"
#include "pipeline/int_sqrt.h"
#include "pipeline/paired_division.h"
#include "pipeline/wrapping_arithmetic.h"
#include "shell/shared_buffers.h"

namespace {

// One map coordinate from its quotient. Inside the callers' limits the index
// is 2-254; the mask only keeps a caller outside them from reading past the
// table.
uint16_t MapCoordinate(int32_t quotient) {
  return EnvTable[static_cast<uint32_t>(quotient + 128) & 0xFFu];
}

}  // namespace

// nz only enters through the length; x and y share it as their divisor.
void ComputeEnvCoords(int16_t scale) {
  for (int i = VertexCount; i >= 1; --i) {
    int16_t nx = Low16(ViewNormals[i].x), ny = Low16(ViewNormals[i].y), nz = Low16(ViewNormals[i].z);
    uint32_t s = static_cast<uint32_t>(nx * nx) + static_cast<uint32_t>(ny * ny) +
                 static_cast<uint32_t>(nz * nz);
    int16_t len = Low16(static_cast<int32_t>(IntSqrt(s) + 1));
    int32_t u = 0, v = 0;
    DivTruncPair(nx * scale, ny * scale, len, u, v);
    EnvCoords[i] = {MapCoordinate(u), MapCoordinate(v)};
  }
}
