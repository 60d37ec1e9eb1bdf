// The signed area of a screen triangle in 16-bit arithmetic.
#include "pipeline/face_winding.h"

#include "pipeline/wrapping_arithmetic.h"

// Twice the signed area, wrapped to 16 bits.
int16_t FaceWinding(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  return Sub16(Mul16(Sub16(x2, x1), Sub16(y3, y1)), Mul16(Sub16(y2, y1), Sub16(x3, x1)));
}
