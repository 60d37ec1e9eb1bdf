// The scan converter with AVX-512: the nine slopes in one vector, the spans
// of 16 rows at a time (edges, ends, clipping and the two texture steps of
// each row, the divisions by tabled reciprocals), then the pixels with one
// gather and masked stores per four rows of spans up to 4 pixels long, or
// per two rows 8 pixels at a time. The show's faces are small (a mask
// frame: 1381 faces of about 9 rows of 4 pixels); row by row, their time
// goes into branches that a predictor cannot learn from one face to the
// next, and here a face has few. Faces taller, or with spans wider, than
// the reciprocal table (1024) take the row-by-row scan.
//
//   if (ActiveCpuLevel() >= CpuLevel::kAvx512) ScanTriangleWide<Texel128Rule>(a, b, c);
//
// Only for x86-64 processors with AVX-512 F, BW, VL, DQ and CD; the caller checks.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OXLIN_HAVE_WIDE_SCAN 1

// GCC 12 warns about its own intrinsics' deliberately undefined start
// values once they are inlined; the warning says nothing about this code.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pipeline/exact_division.h"
#include "pipeline/triangle_scan.h"

#define OXLIN_WIDE_SCAN_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512cd")))

namespace triangle_scan {

// The 32-bit words at base + 4 * index in the lanes of the mask, src elsewhere.
// Unoptimised builds make the gathers macros that convert the mask to a
// signed type; the warning is about that expansion.
OXLIN_WIDE_SCAN_TARGET inline __m512i GatherWords(__m512i src, __mmask16 mask, __m512i index,
                                                  const void* base) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
  return _mm512_mask_i32gather_epi32(src, mask, index, base, 4);
#pragma GCC diagnostic pop
}

// 16 divisors (each 1..kReciprocalDivisors) made ready for dividing:
// m - 2^32 and 32 + ceil(log2 d) per lane.
struct LaneDivisors {
  __m512i multipliers, shifts;
};

// Most divisors are at most 16 (widths and heights of small faces): their
// multipliers come from one permute of the table's head, the others from a gather.
OXLIN_WIDE_SCAN_TARGET inline LaneDivisors PrepareDivisors(__m512i divisors) {
  const __m512i index = _mm512_sub_epi32(divisors, _mm512_set1_epi32(1));
  const __m512i head = _mm512_loadu_si512(kReciprocals.data());
  const __mmask16 beyondHead = _mm512_cmpgt_epi32_mask(index, _mm512_set1_epi32(15));
  __m512i multipliers = _mm512_permutexvar_epi32(index, head);
  if (beyondHead) {
    multipliers = GatherWords(multipliers, beyondHead, index, kReciprocals.data());
  }
  // 32 + ceil(log2 d) = 64 - lzcnt(d - 1).
  return {multipliers, _mm512_sub_epi32(_mm512_set1_epi32(64), _mm512_lzcnt_epi32(index))};
}

// floor(magnitude * (2^32 + multiplier) / 2^shift) in the 64-bit lanes, from
// the low 32 bits of each lane's magnitude, multiplier and shift.
OXLIN_WIDE_SCAN_TARGET inline __m512i DivideEvenLanes(__m512i magnitudes, __m512i multipliers,
                                                      __m512i shifts) {
  const __m512i low = _mm512_set1_epi64(0xFFFFFFFF);
  const __m512i magnitude = _mm512_and_si512(magnitudes, low);
  const __m512i product = _mm512_add_epi64(_mm512_mul_epu32(magnitude, multipliers),
                                           _mm512_slli_epi64(magnitude, 32));
  return _mm512_srlv_epi64(product, _mm512_and_si512(shifts, low));
}

// Lane by lane dividend / divisor, truncating toward zero: DivTruncByPositive
// in 16 lanes, the even and the odd ones as 64-bit products.
OXLIN_WIDE_SCAN_TARGET inline __m512i DivTruncLanes(__m512i dividends, const LaneDivisors& d) {
  const __mmask16 negative = _mm512_movepi32_mask(dividends);
  const __m512i magnitudes = _mm512_abs_epi32(dividends);  // INT32_MIN stays 2^31 unsigned
  const __m512i even = DivideEvenLanes(magnitudes, d.multipliers, d.shifts);
  const __m512i odd = DivideEvenLanes(_mm512_srli_epi64(magnitudes, 32), _mm512_srli_epi64(d.multipliers, 32),
                                      _mm512_srli_epi64(d.shifts, 32));
  const __m512i quotients = _mm512_mask_blend_epi32(0xAAAA, even, _mm512_slli_epi64(odd, 32));
  return _mm512_mask_sub_epi32(quotients, negative, _mm512_setzero_si512(), quotients);
}

// Lane by lane start + steps * slope, wrapping: an edge after that many steps.
OXLIN_WIDE_SCAN_TARGET inline __m512i Along(__m512i start, __m512i slope, __m512i steps) {
  return _mm512_add_epi32(start, _mm512_mullo_epi32(steps, slope));
}

// One vector of a 16-row block's spans: kRows rows from `firstRow` on,
// 16 / kRows pixels of each from `column` on (lanes 0..16/kRows-1 the first
// row, and so on). `rows` is the first row's start in ScreenBuffer and
// `firsts` the block's first drawn columns; the vectors are the block's
// lanes (a span of count <= 0 draws nothing). Row i's bytes are stored
// through a pointer 16/kRows * i before its span, with the mask of its own
// lanes, so that no byte needs moving. The texture is read as aligned
// 32-bit words (the byte picked by a shift) so that no read passes its end.
template <typename Rule, int kRows>
OXLIN_WIDE_SCAN_TARGET inline void DrawSpanGroup(const uint8_t* texture, uint8_t* rows,
                                                 const int32_t* firsts, int32_t firstRow,
                                                 int32_t column, __m512i count, __m512i u,
                                                 __m512i v, __m512i du, __m512i dv) {
  constexpr int kPixels = 16 / kRows;
  constexpr int kShift = kRows == 2 ? 3 : 2;  // log2 kPixels
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i rowOfLane = _mm512_add_epi32(_mm512_set1_epi32(firstRow), _mm512_srli_epi32(lanes, kShift));
  const __m512i step = _mm512_add_epi32(_mm512_set1_epi32(column),
                                        _mm512_and_si512(lanes, _mm512_set1_epi32(kPixels - 1)));
  const __mmask16 active = _mm512_cmplt_epi32_mask(step, _mm512_permutexvar_epi32(rowOfLane, count));
  const __m512i us = Along(_mm512_permutexvar_epi32(rowOfLane, u), _mm512_permutexvar_epi32(rowOfLane, du), step);
  const __m512i vs = Along(_mm512_permutexvar_epi32(rowOfLane, v), _mm512_permutexvar_epi32(rowOfLane, dv), step);
  uint8_t* starts[static_cast<size_t>(kRows)];
  __mmask16 masks[static_cast<size_t>(kRows)];
  for (int i = 0; i < kRows; ++i) {
    starts[i] = rows + 320 * i + firsts[firstRow + i] + column - kPixels * i;
    masks[i] = static_cast<__mmask16>(active & (((1u << kPixels) - 1u) << (kPixels * i)));
  }
  __m512i t = _mm512_add_epi32(_mm512_slli_epi32(_mm512_srai_epi32(vs, 16), Rule::kRowShift),
                               _mm512_srai_epi32(us, 16));
  if constexpr (Rule::kAddsOldPixel) {
    __m128i old = _mm_setzero_si128();
    for (int i = 0; i < kRows; ++i) old = _mm_mask_loadu_epi8(old, masks[i], starts[i]);
    t = _mm512_add_epi32(t, _mm512_cvtepu8_epi32(old));
  }
  t = _mm512_and_si512(t, _mm512_set1_epi32(static_cast<int>(Rule::kAddressMask)));
  const __m512i words = GatherWords(_mm512_setzero_si512(), active, _mm512_srli_epi32(t, 2), texture);
  const __m512i byteShifts = _mm512_slli_epi32(_mm512_and_si512(t, _mm512_set1_epi32(3)), 3);
  __m128i bytes = _mm512_cvtepi32_epi8(_mm512_srlv_epi32(words, byteShifts));
  if constexpr (Rule::kBias != 0) {
    bytes = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(Rule::kBias)));
  }
  for (int i = 0; i < kRows; ++i) _mm_mask_storeu_epi8(starts[i], masks[i], bytes);
}

// The nine slopes at once: lanes 4e + {0, 2, 3} hold dx, du, dv of edge e
// (0: 1->2, 1: 2->3, 2: 1->3). Every y difference must be at most
// kReciprocalDivisors.
OXLIN_WIDE_SCAN_TARGET inline __m512i WideSlopes(const Corner& c1, const Corner& c2, const Corner& c3) {
  uint64_t words[3];
  std::memcpy(&words[0], &c1, 8);
  std::memcpy(&words[1], &c2, 8);
  std::memcpy(&words[2], &c3, 8);
  const __m256i corners = _mm256_setr_epi64x(static_cast<long long>(words[0]), static_cast<long long>(words[1]),
                                             static_cast<long long>(words[2]), 0);
  const __m256i to = _mm256_permutexvar_epi64(_mm256_setr_epi64x(1, 2, 2, 3), corners);
  const __m256i from = _mm256_permutexvar_epi64(_mm256_setr_epi64x(0, 1, 0, 3), corners);
  // (to - from) << 16 only depends on the 16-bit difference; y differences
  // are 0..65535 after sorting.
  const __m512i differences = _mm512_cvtepu16_epi32(_mm256_sub_epi16(to, from));
  const __m512i rows = _mm512_permutexvar_epi32(
      _mm512_setr_epi32(1, 1, 1, 1, 5, 5, 5, 5, 9, 9, 9, 9, 13, 13, 13, 13), differences);
  const __mmask16 sloped = _mm512_test_epi32_mask(rows, rows);
  const __m512i divisors = _mm512_mask_blend_epi32(sloped, _mm512_set1_epi32(1), rows);
  const __m512i quotients = DivTruncLanes(_mm512_slli_epi32(differences, 16), PrepareDivisors(divisors));
  return _mm512_maskz_mov_epi32(sloped, quotients);
}

// Lane `lane` of the slopes in every lane.
OXLIN_WIDE_SCAN_TARGET inline __m512i SlopeLane(__m512i slopes, int lane) {
  return _mm512_permutexvar_epi32(_mm512_set1_epi32(lane), slopes);
}

// The face with its slopes as scalars, for the row-by-row scan.
OXLIN_WIDE_SCAN_TARGET inline SortedFace FaceWithSlopes(const Corner& c1, const Corner& c2,
                                                        const Corner& c3, __m512i slopes) {
  alignas(64) int32_t s[16];
  _mm512_store_si512(s, slopes);
  return {c1, c2, c3, {s[0], s[2], s[3]}, {s[4], s[6], s[7]}, {s[8], s[10], s[11]}};
}

// RoundToPixel in 16 lanes.
OXLIN_WIDE_SCAN_TARGET inline __m512i RoundLanesToPixel(__m512i x) {
  return _mm512_add_epi32(_mm512_srai_epi32(x, 16),
                          _mm512_and_si512(_mm512_srai_epi32(x, 15), _mm512_set1_epi32(1)));
}

// Sort, reject, then rows y1..y3 (at most to row 199), 16 at a time.
template <typename Rule>
OXLIN_WIDE_SCAN_TARGET __attribute__((flatten)) void ScanTriangleWide(Corner c1, Corner c2, Corner c3) {
  SortCorners(c1, c2, c3);
  if (Rejected(c1, c2, c3)) return;
  if (c3.y - c1.y > kReciprocalDivisors) {
    return ScanTriangle<Rule, PortableSpanWriter<Rule>>(c1, c2, c3);
  }
  const __m512i slopes = WideSlopes(c1, c2, c3);

  const EdgePoint longStart = FixedPoint(c1), shortStart = FixedPoint(c1.y == c2.y ? c2 : c1);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i one = _mm512_set1_epi32(1);
  const __m512i secondCornerRow = _mm512_set1_epi32(c2.y - c1.y);
  const uint8_t* texture = Rule::Texture();
  const int32_t yFrom = std::max<int32_t>(c1.y, 0), yTo = std::min<int32_t>(c3.y, kLastRow);
  for (int32_t y0 = yFrom; y0 <= yTo; y0 += 16) {
    const int32_t rows = std::min(yTo - y0 + 1, 16);
    const __mmask16 active = static_cast<__mmask16>((1u << rows) - 1u);
    // Row y0 + i is k = y0 - y1 + i steps down the long edge; of the short
    // edges' steps, min(k, y2 - y1) are on the first.
    const __m512i k = _mm512_add_epi32(_mm512_set1_epi32(y0 - c1.y), lanes);
    const __m512i kFirst = _mm512_min_epi32(k, secondCornerRow);
    const __m512i kSecond = _mm512_sub_epi32(k, kFirst);
    const __m512i longX = Along(_mm512_set1_epi32(longStart.x), SlopeLane(slopes, 8), k);
    const __m512i longU = Along(_mm512_set1_epi32(longStart.u), SlopeLane(slopes, 10), k);
    const __m512i longV = Along(_mm512_set1_epi32(longStart.v), SlopeLane(slopes, 11), k);
    const __m512i shortX = Along(Along(_mm512_set1_epi32(shortStart.x), SlopeLane(slopes, 0), kFirst), SlopeLane(slopes, 4), kSecond);
    const __m512i shortU = Along(Along(_mm512_set1_epi32(shortStart.u), SlopeLane(slopes, 2), kFirst), SlopeLane(slopes, 6), kSecond);
    const __m512i shortV = Along(Along(_mm512_set1_epi32(shortStart.v), SlopeLane(slopes, 3), kFirst), SlopeLane(slopes, 7), kSecond);
    // The long edge is the left end if its x is less (signed), else the short one.
    const __mmask16 longIsLeft = _mm512_cmplt_epi32_mask(longX, shortX);
    const __m512i leftX = _mm512_mask_blend_epi32(longIsLeft, shortX, longX);
    const __m512i rightX = _mm512_mask_blend_epi32(longIsLeft, longX, shortX);
    const __m512i leftU = _mm512_mask_blend_epi32(longIsLeft, shortU, longU);
    const __m512i rightU = _mm512_mask_blend_epi32(longIsLeft, longU, shortU);
    const __m512i leftV = _mm512_mask_blend_epi32(longIsLeft, shortV, longV);
    const __m512i rightV = _mm512_mask_blend_epi32(longIsLeft, longV, shortV);
    const __m512i xl = RoundLanesToPixel(leftX), xr = RoundLanesToPixel(rightX);
    const __m512i width = _mm512_add_epi32(_mm512_sub_epi32(xr, xl), one);
    const __m512i first = _mm512_max_epi32(xl, _mm512_setzero_si512());
    const __m512i last = _mm512_min_epi32(xr, _mm512_set1_epi32(kLastColumn));
    const __m512i count = _mm512_sub_epi32(_mm512_add_epi32(last, one), first);
    const __mmask16 drawn = _mm512_mask_cmpgt_epi32_mask(active, count, _mm512_setzero_si512());
    if (_mm512_mask_cmpgt_epi32_mask(drawn, width, _mm512_set1_epi32(kReciprocalDivisors))) {
      ScanRows<Rule, PortableSpanWriter<Rule>>(FaceWithSlopes(c1, c2, c3, slopes), y0, y0 + rows - 1);
      continue;
    }
    const __m512i divisors = _mm512_mask_blend_epi32(drawn, one, width);
    const LaneDivisors widths = PrepareDivisors(divisors);
    const __m512i du = DivTruncLanes(_mm512_sub_epi32(rightU, leftU), widths);
    const __m512i dv = DivTruncLanes(_mm512_sub_epi32(rightV, leftV), widths);
    const __m512i skipped = _mm512_sub_epi32(first, xl);
    const __m512i spanU = _mm512_add_epi32(leftU, _mm512_mullo_epi32(du, skipped));
    const __m512i spanV = _mm512_add_epi32(leftV, _mm512_mullo_epi32(dv, skipped));
    const __m512i spanCount = _mm512_maskz_mov_epi32(drawn, count);
    alignas(64) int32_t spanFirst[16];
    _mm512_store_si512(spanFirst, _mm512_maskz_mov_epi32(drawn, first));
    // Spans of up to 4 pixels go four rows to a vector, longer ones two rows
    // to a vector, 8 pixels at a time.
    const int32_t widest = _mm512_reduce_max_epi32(spanCount);
    uint8_t* block = ScreenBuffer + 320 * y0;
    if (widest <= 4) {
      for (int32_t row = 0; row < rows; row += 4) {
        DrawSpanGroup<Rule, 4>(texture, block + 320 * row, spanFirst, row, 0, spanCount, spanU, spanV, du, dv);
      }
      continue;
    }
    for (int32_t column = 0; column < widest; column += 8) {
      for (int32_t row = 0; row < rows; row += 2) {
        DrawSpanGroup<Rule, 2>(texture, block + 320 * row, spanFirst, row, column, spanCount, spanU, spanV, du, dv);
      }
    }
  }
}

}  // namespace triangle_scan

#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#else
#define OXLIN_HAVE_WIDE_SCAN 0
#endif
