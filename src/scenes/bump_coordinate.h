// The sphere's bump-map texture coordinate of a vertex: its distance in one
// plane, shrunk by 1.4.
//
//   TexCoords[i].x = BumpCoordinate(dx, dz);
#pragma once

#include <cstdint>

// Trunc(sqrt(a^2 + b^2) / 1.4), computed exactly in integers: the largest n
// with 196 n^2 <= 100 (a^2 + b^2). That is also what the formula gives in x87
// extended precision for every pair (the square roots that are whole
// multiples of 7 meet a 1.4 that rounds below 1.4, so they stay on the whole
// number), which the scene tests check on x86; in double or IEEE quad
// precision some of those would land one below.
int32_t BumpCoordinate(int16_t a, int16_t b);
