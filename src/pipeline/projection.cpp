// Perspective projection onto the screen plane 256 units in front of the viewer.
#include "pipeline/projection.h"

#include "pipeline/wrapping_arithmetic.h"

// A record with d = 0 is left as it is.
void ProjectVertices(Vec3* block, int16_t count, int32_t distance) {
  for (int i = 1; i <= count; ++i) {
    Vec3& p = block[i];
    int32_t d = Add32(p.z, distance);
    if (d == 0) continue;
    p.x = DivTrunc32(Shl32(p.x, 8), d);
    p.y = DivTrunc32(Shl32(p.y, 8), d);
  }
}
