// The three triangle fillers that paint faces into ScreenBuffer, with affine
// texture coordinates in 16.16 fixed point.
//
//   FillTexTriangle128(ax, ay, bx, by, cx, cy, au, av, bu, bv, cu, cv);
//
// Corners are sorted by y (equal y keep their argument order); a triangle
// wholly below row 199, above row 0, left of column 0 or right of column 319
// is skipped. Rows y1..y3 are scanned between the long edge (1->3) and the
// short edges (1->2, then 2->3 without a reset at y2); span ends round half
// up; the texture steps come from the unclipped ends, and pixels left of 0
// are skipped while u and v still advance. Only pixels 0-319 x 0-199 are written.
//
//   FillTexTriangle128: Texture128[(v*128 + u) mod 65536]
//   FillTexTriangle256: Texture256[(v*256 + u) mod 65536]
//   FillShadeTriangle:  (Texture128[(v*128 + u + p) mod 65536] + 128) mod 256,
//                       p = the pixel's value before
//
// The callers keep the Texture128 addresses below 32768; one at or above it
// is taken modulo 32768 so that it stays inside the 32 KiB buffer.
#pragma once

#include <cstdint>

void FillTexTriangle128(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3);
void FillTexTriangle256(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3);
void FillShadeTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3);

// The scan converter behind them follows ActiveCpuLevel(): at avx512 the
// wide one (16 rows at a time, texels by gathers), at avx2 the spans of 8
// rows at a time in vectors, drawn column by column across the 8 rows, below
// it row by row. All write the same pixels.
