// Integer square root by Newton's iteration from x = S, stopping as soon as
// the estimate stays put or drops by exactly 1. The result is floor(sqrt(S))
// or, for some S, one more: IntSqrt(8) = 3, IntSqrt(10000) = 100. The
// environment coordinates depend on these exact values.
//
//   uint32_t r = IntSqrt(s);
#pragma once

#include <cstdint>

uint32_t IntSqrt(uint32_t s);
