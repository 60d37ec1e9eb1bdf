// The perspective division, in place.
//
//   ProjectVertices(ViewVertices, VertexCount, static_cast<uint16_t>(Distance));
//
// For records 1..count: d = z + distance; unless d is 0, x = (x << 8) / d and
// y = (y << 8) / d, truncating toward zero; z stays the view depth. There is
// no near plane: points behind the viewer are divided all the same.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

void ProjectVertices(Vec3* block, int16_t count, int32_t distance);
