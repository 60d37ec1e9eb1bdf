// The scan converter with AVX2: the spans of 8 rows at a time worked out in
// vectors (edges, ends, clipping, and the two texture steps of each row by
// one reciprocal of its width), then drawn column by column across the 8
// rows: the k-th pixel of every span of the block at once, a row whose span
// is shorter storing into a sink instead. Row by row, every span's last
// pixel is a mispredicted branch and a span's set-up waits for it; here a
// block of rows has one such branch, and its set-up is a few vector
// instructions without branches. A face draws each pixel once, so the order
// of its stores does not matter.
//
//   if (ActiveCpuLevel() >= CpuLevel::kAvx2) ScanTriangleAvx2<Texel128Rule>(a, b, c);
//
// Only for x86-64 processors with AVX2; the caller checks. Every face the
// row-by-row scan draws is drawn here with the same pixels.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OXLIN_HAVE_AVX2_SCAN 1

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "pipeline/exact_division.h"
#include "pipeline/triangle_scan.h"

#define OXLIN_AVX2_SCAN_TARGET __attribute__((target("avx2")))

namespace triangle_scan {

// Lane by lane start + steps * slope, wrapping: an edge after that many steps.
OXLIN_AVX2_SCAN_TARGET inline __m256i Along8(__m256i start, int32_t slope, __m256i steps) {
  return _mm256_add_epi32(start, _mm256_mullo_epi32(steps, _mm256_set1_epi32(slope)));
}

// Lane by lane dividend / width for widths 1..kSpanWidths, truncating, from
// the widths' reciprocals (DivTruncByReciprocal in 8 lanes, 4 per half).
OXLIN_AVX2_SCAN_TARGET inline __m256i DivideByReciprocals(__m256i dividends, __m256d low, __m256d high) {
  const __m128i q0 = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(dividends)), low));
  const __m128i q1 = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(dividends, 1)), high));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(q0), q1, 1);
}

// RoundToPixel in 8 lanes.
OXLIN_AVX2_SCAN_TARGET inline __m256i RoundLanesToPixel8(__m256i x) {
  return _mm256_add_epi32(_mm256_srai_epi32(x, 16),
                          _mm256_and_si256(_mm256_srai_epi32(x, 15), _mm256_set1_epi32(1)));
}

// The largest of 8 lanes.
OXLIN_AVX2_SCAN_TARGET inline int32_t LargestLane8(__m256i x) {
  x = _mm256_max_epi32(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
  x = _mm256_max_epi32(x, _mm256_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm256_cvtsi256_si32(_mm256_max_epi32(x, _mm256_permute2x128_si256(x, x, 1)));
}

// Where a column's store goes for a row without a pixel in that column.
inline uint8_t ColumnSink[64];

// Sort, reject, then rows y1..y3 (at most to row 199), 8 at a time.
template <typename Rule>
OXLIN_AVX2_SCAN_TARGET __attribute__((flatten)) void ScanTriangleAvx2(Corner c1, Corner c2, Corner c3) {
  SortCorners(c1, c2, c3);
  if (Rejected(c1, c2, c3)) return;
  const Slope s12 = SlopeBetween(c1, c2), s23 = SlopeBetween(c2, c3), s13 = SlopeBetween(c1, c3);
  const EdgePoint longStart = FixedPoint(c1), shortStart = FixedPoint(c1.y == c2.y ? c2 : c1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i secondCornerRow = _mm256_set1_epi32(c2.y - c1.y);
  const __m256d nudge = _mm256_set1_pd(1.0 + 0x1p-49);  // SpanReciprocal's numerator
  const uint8_t* texture = Rule::Texture();
  const int32_t yFrom = std::max<int32_t>(c1.y, 0), yTo = std::min<int32_t>(c3.y, kLastRow);
  const __m256i sink = _mm256_set1_epi64x(static_cast<int64_t>(reinterpret_cast<uintptr_t>(ColumnSink)));
  alignas(32) uint64_t target[8];
  alignas(32) uint32_t address[8];
  for (int32_t y0 = yFrom; y0 <= yTo; y0 += 8) {
    // Row y0 + i is k = y0 - y1 + i steps down the long edge; of the short
    // edges' steps, min(k, y2 - y1) are on the first.
    const __m256i k = _mm256_add_epi32(_mm256_set1_epi32(y0 - c1.y), lanes);
    const __m256i kFirst = _mm256_min_epi32(k, secondCornerRow);
    const __m256i kSecond = _mm256_sub_epi32(k, kFirst);
    const __m256i longX = Along8(_mm256_set1_epi32(longStart.x), s13.dx, k);
    const __m256i longU = Along8(_mm256_set1_epi32(longStart.u), s13.du, k);
    const __m256i longV = Along8(_mm256_set1_epi32(longStart.v), s13.dv, k);
    const __m256i shortX = Along8(Along8(_mm256_set1_epi32(shortStart.x), s12.dx, kFirst), s23.dx, kSecond);
    const __m256i shortU = Along8(Along8(_mm256_set1_epi32(shortStart.u), s12.du, kFirst), s23.du, kSecond);
    const __m256i shortV = Along8(Along8(_mm256_set1_epi32(shortStart.v), s12.dv, kFirst), s23.dv, kSecond);
    // The long edge is the left end if its x is less (signed), else the short one.
    const __m256i longIsLeft = _mm256_cmpgt_epi32(shortX, longX);
    const __m256i leftX = _mm256_blendv_epi8(shortX, longX, longIsLeft);
    const __m256i rightX = _mm256_blendv_epi8(longX, shortX, longIsLeft);
    const __m256i leftU = _mm256_blendv_epi8(shortU, longU, longIsLeft);
    const __m256i rightU = _mm256_blendv_epi8(longU, shortU, longIsLeft);
    const __m256i leftV = _mm256_blendv_epi8(shortV, longV, longIsLeft);
    const __m256i rightV = _mm256_blendv_epi8(longV, shortV, longIsLeft);
    const __m256i xl = RoundLanesToPixel8(leftX), xr = RoundLanesToPixel8(rightX);
    // Every width is 1..kSpanWidths: left x <= right x, both 16.16 values.
    const __m256i width = _mm256_add_epi32(_mm256_sub_epi32(xr, xl), one);
    const __m256d reciprocalLow = _mm256_div_pd(nudge, _mm256_cvtepi32_pd(_mm256_castsi256_si128(width)));
    const __m256d reciprocalHigh = _mm256_div_pd(nudge, _mm256_cvtepi32_pd(_mm256_extracti128_si256(width, 1)));
    const __m256i stepU = DivideByReciprocals(_mm256_sub_epi32(rightU, leftU), reciprocalLow, reciprocalHigh);
    const __m256i stepV = DivideByReciprocals(_mm256_sub_epi32(rightV, leftV), reciprocalLow, reciprocalHigh);
    const __m256i spanFirst = _mm256_max_epi32(xl, _mm256_setzero_si256());
    const __m256i spanLast = _mm256_min_epi32(xr, _mm256_set1_epi32(kLastColumn));
    const __m256i skipped = _mm256_sub_epi32(spanFirst, xl);
    // Rows past the face's last have no pixels; nor has a span with
    // nothing on the screen (its count is 0 or less).
    const __m256i inBlock = _mm256_cmpgt_epi32(_mm256_set1_epi32(yTo - y0 + 1), lanes);
    const __m256i count = _mm256_and_si256(inBlock, _mm256_add_epi32(_mm256_sub_epi32(spanLast, spanFirst), one));
    __m256i u = _mm256_add_epi32(leftU, _mm256_mullo_epi32(stepU, skipped));
    __m256i v = _mm256_add_epi32(leftV, _mm256_mullo_epi32(stepV, skipped));
    const int32_t columns = LargestLane8(count);
    // Each row's first pixel's address, 4 rows per vector of 64-bit lanes.
    const __m256i offsets = _mm256_add_epi32(_mm256_mullo_epi32(lanes, _mm256_set1_epi32(320)), spanFirst);
    const __m256i block = _mm256_set1_epi64x(static_cast<int64_t>(reinterpret_cast<uintptr_t>(ScreenBuffer + 320 * y0)));
    __m256i at0 = _mm256_add_epi64(block, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(offsets)));
    __m256i at1 = _mm256_add_epi64(block, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(offsets, 1)));
    for (int32_t column = 0; column < columns; ++column) {
      const __m256i drawn = _mm256_cmpgt_epi32(count, _mm256_set1_epi32(column));
      _mm256_store_si256(reinterpret_cast<__m256i*>(target),
                         _mm256_blendv_epi8(sink, at0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(drawn))));
      _mm256_store_si256(reinterpret_cast<__m256i*>(target + 4),
                         _mm256_blendv_epi8(sink, at1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(drawn, 1))));
      // The texel address before the old pixel is added and the mask taken.
      _mm256_store_si256(reinterpret_cast<__m256i*>(address),
                         _mm256_add_epi32(_mm256_slli_epi32(_mm256_srai_epi32(v, 16), Rule::kRowShift),
                                          _mm256_srai_epi32(u, 16)));
      for (int i = 0; i < 8; ++i) {
        auto* pixel = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(target[i]));
        *pixel = RulePixelAt<Rule>(texture, *pixel, address[i]);
      }
      u = _mm256_add_epi32(u, stepU);
      v = _mm256_add_epi32(v, stepV);
      at0 = _mm256_add_epi64(at0, _mm256_set1_epi64x(1));
      at1 = _mm256_add_epi64(at1, _mm256_set1_epi64x(1));
    }
  }
}

}  // namespace triangle_scan

#else
#define OXLIN_HAVE_AVX2_SCAN 0
#endif
