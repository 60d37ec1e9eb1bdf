// Two truncating 32-bit divisions by one divisor, done as one double-precision
// division of a pair where SSE2 is there.
//
//   int32_t qx, qy;
//   DivTruncPair(Shl32(p.x, 8), Shl32(p.y, 8), d, qx, qy);   // as DivTrunc32 twice
//
// Exact: for 32-bit integers n and d the correctly rounded n / d is off by at
// most |n / d| * 2^-53, which is less than 1 / |d| (the nearest a non-integer
// quotient comes to an integer) because |n| < 2^53, so truncating it gives
// the integer quotient. INT32_MIN / -1 converts to INT32_MIN, the wrap that
// DivTrunc32 gives. The divisor must not be 0.
#pragma once

#include <cstdint>

#include "pipeline/wrapping_arithmetic.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// qa = a / d and qb = b / d, truncating toward zero.
inline void DivTruncPair(int32_t a, int32_t b, int32_t d, int32_t& qa, int32_t& qb) {
#if defined(__SSE2__)
  const __m128d pair = _mm_cvtepi32_pd(_mm_set_epi32(0, 0, b, a));
  const __m128i q = _mm_cvttpd_epi32(_mm_div_pd(pair, _mm_set1_pd(static_cast<double>(d))));
  qa = _mm_cvtsi128_si32(q);
  qb = _mm_cvtsi128_si32(_mm_srli_si128(q, 4));
#else
  qa = DivTrunc32(a, d);
  qb = DivTrunc32(b, d);
#endif
}
