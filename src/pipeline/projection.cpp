// Perspective projection onto the screen plane 256 units in front of the viewer.
#include "pipeline/projection.h"

#include "pipeline/paired_division.h"
#include "pipeline/wrapping_arithmetic.h"

// A record with d = 0 is left as it is. x and y share their divisor, so
// they are divided as a pair.
void ProjectVertices(Vec3* block, int16_t count, int32_t distance) {
  for (int i = 1; i <= count; ++i) {
    Vec3& p = block[i];
    int32_t d = Add32(p.z, distance);
    if (d == 0) continue;
    DivTruncPair(Shl32(p.x, 8), Shl32(p.y, 8), d, p.x, p.y);
  }
}
