// Back-face test on a face's three screen corners (in the order a, b, c).
//
//   if (FaceWinding(ax, ay, bx, by, cx, cy) < 0) ...   // turned towards the viewer
//
// (x2 - x1)*(y3 - y1) - (y2 - y1)*(x3 - x1) with every difference and product
// kept to 16 bits, so a large triangle can wrap to the wrong sign. Negative
// means counter-clockwise on a screen whose y points down; 0 is edge-on.
#pragma once

#include <cstdint>

int16_t FaceWinding(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);
