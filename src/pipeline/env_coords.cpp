// Normalising the rotated normals' x and y into map coordinates.
#include "pipeline/env_coords.h"

#include "data/embedded_data.h"
#include "pipeline/int_sqrt.h"
#include "pipeline/wrapping_arithmetic.h"
#include "shell/shared_buffers.h"

namespace {

// One map coordinate. Inside the callers' limits the index is 2-254; the
// mask only keeps a caller outside them from reading past the table.
uint16_t MapCoordinate(int16_t component, int16_t scale, int16_t len) {
  int32_t index = static_cast<int32_t>(component) * scale / len + 128;
  return EnvTable[static_cast<uint32_t>(index) & 0xFFu];
}

}  // namespace

// nz only enters through the length.
void ComputeEnvCoords(int16_t scale) {
  for (int i = VertexCount; i >= 1; --i) {
    int16_t nx = Low16(ViewNormals[i].x), ny = Low16(ViewNormals[i].y), nz = Low16(ViewNormals[i].z);
    uint32_t s = static_cast<uint32_t>(nx * nx) + static_cast<uint32_t>(ny * ny) +
                 static_cast<uint32_t>(nz * nz);
    int16_t len = Low16(static_cast<int32_t>(IntSqrt(s) + 1));
    EnvCoords[i] = {MapCoordinate(nx, scale, len), MapCoordinate(ny, scale, len)};
  }
}
