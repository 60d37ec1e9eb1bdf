// The face sort's AVX2 path, for processors without AVX-512: the partition
// lists eight keys at a time. AVX2 has no compress instruction, so a table
// gives, for each mask of eight lanes, the lanes that are set, packed to the
// front; a lane permute by it packs the positions.
#include "pipeline/face_sort_vectors.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstddef>

namespace {

// For each 8-bit mask, the numbers of its set lanes in ascending order, one
// per byte from the lowest, the rest zero.
constexpr auto kPackedLanes = [] {
  std::array<uint64_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    uint64_t lanes = 0;
    int packed = 0;
    for (uint32_t lane = 0; lane < 8; ++lane) {
      if ((mask >> lane & 1) != 0) lanes |= uint64_t{lane} << (8 * packed++);
    }
    table[mask] = lanes;
  }
  return table;
}();

// The positions of the lanes set in mask, packed to the front of a vector.
__attribute__((target("avx2"))) inline __m256i PackPositions(__m256i positions, uint32_t mask) {
  const __m256i lanes =
      _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kPackedLanes[mask])));
  return _mm256_permutevar8x32_epi32(positions, lanes);
}

// Eight keys per step, the lists as the AVX-512 builder makes them. The
// loads may read up to seven words past hi (the shadow has room for them);
// their lanes are left out of both masks.
__attribute__((target("avx2,popcnt"))) PartitionListCounts BuildPartitionListsAvx2(
    const uint64_t* words, int32_t lo, int32_t hi, int32_t* atMost, int32_t* atLeast) {
  const __m256i pivot = _mm256_set1_epi32(ShadowKey(words[lo]));
  const __m256i step = _mm256_set1_epi32(8);
  __m256i positions =
      _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(lo));
  int32_t low = 0, high = 0;
  for (int32_t q = lo; q <= hi; q += 8) {
    const int32_t left = hi - q + 1;
    const uint32_t live = left >= 8 ? 0xFFu : (1u << left) - 1;
    const __m256 first =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + q)));
    const __m256 second =
        _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + q + 4)));
    // The upper halves, the keys, come out as 0 1 4 5 2 3 6 7; back in order.
    const __m256i keys = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1))),
        _MM_SHUFFLE(3, 1, 2, 0));
    const uint32_t above = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(keys, pivot))));
    const uint32_t below = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(pivot, keys))));
    const uint32_t atMostMask = ~above & live, atLeastMask = ~below & live;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(atMost + low),
                        PackPositions(positions, atMostMask));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(atLeast + high + 1),
                        PackPositions(positions, atLeastMask));
    low += __builtin_popcount(atMostMask);
    high += __builtin_popcount(atLeastMask);
    positions = _mm256_add_epi32(positions, step);
  }
  return {low, high};
}

}  // namespace

const FaceSortVectorPath& Avx2FaceSortPath() {
  static const FaceSortVectorPath path{BuildPartitionListsAvx2, nullptr, nullptr, nullptr};
  return path;
}

#else

const FaceSortVectorPath& Avx2FaceSortPath() {
  static const FaceSortVectorPath none{nullptr, nullptr, nullptr, nullptr};
  return none;
}

#endif
