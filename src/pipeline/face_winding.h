// Back-face test on a face's three screen corners (in the order a, b, c).
//
//   if (FaceWinding(ax, ay, bx, by, cx, cy) < 0) ...   // turned towards the viewer
//
// (x2 - x1)*(y3 - y1) - (y2 - y1)*(x3 - x1) with every difference and product
// kept to 16 bits, so a large triangle can wrap to the wrong sign. Negative
// means counter-clockwise on a screen whose y points down; 0 is edge-on.
#pragma once

#include <cstdint>

#include "pipeline/wrapping_arithmetic.h"

// Twice the signed area, wrapped to 16 bits; inline, as the draw loops
// call it for every face of every frame.
inline int16_t FaceWinding(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  return Sub16(Mul16(Sub16(x2, x1), Sub16(y3, y1)), Mul16(Sub16(y2, y1), Sub16(x3, x1)));
}
