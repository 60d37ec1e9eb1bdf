// The face sort's SSE2 path: the partition lists four keys at a time. The
// positions of the lanes on a side, packed to the front, come from a table
// indexed by the four-lane mask; the block's first position is added and
// the four lanes stored whole at the list's end (the lists have room past
// their ends). The browser build has SSE2 through its emulation on SIMD128.
#include "pipeline/face_sort_vectors.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <array>

namespace {

// For each 4-bit mask, the numbers of its set lanes in ascending order, one
// per 32-bit lane from the lowest, the rest zero; and how many are set.
struct PackedLanes {
  std::array<std::array<int32_t, 4>, 16> lanes;
  std::array<int32_t, 16> counts;
};

constexpr PackedLanes kPacked = [] {
  PackedLanes table{};
  for (uint32_t mask = 0; mask < 16; ++mask) {
    int32_t packed = 0;
    for (uint32_t lane = 0; lane < 4; ++lane) {
      if ((mask >> lane & 1) != 0) table.lanes[mask][static_cast<std::size_t>(packed++)] = static_cast<int32_t>(lane);
    }
    table.counts[mask] = packed;
  }
  return table;
}();

// Positions q + (the set lanes of mask) stored from `at` on.
inline void PutPositions(int32_t* at, __m128i block, uint32_t mask) {
  const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPacked.lanes[mask].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi32(block, lanes));
}

// Four keys per step, the lists as the AVX-512 builder makes them. The
// loads may read up to three words past hi (the shadow has room for them);
// their lanes are left out of both masks.
PartitionListCounts BuildPartitionListsSse2(const uint64_t* words, int32_t lo, int32_t hi, int32_t* atMost,
                                            int32_t* atLeast) {
  const __m128i pivot = _mm_set1_epi32(ShadowKey(words[lo]));
  int32_t low = 0, high = 0;
  for (int32_t q = lo; q <= hi; q += 4) {
    const int32_t left = hi - q + 1;
    const uint32_t live = left >= 4 ? 0xFu : (1u << left) - 1;
    const __m128 first = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + q)));
    const __m128 second = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + q + 2)));
    // The upper halves of the four words: their keys, in order.
    const __m128i keys = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
    const auto above = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(keys, pivot))));
    const auto below = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(pivot, keys))));
    const uint32_t atMostMask = ~above & live, atLeastMask = ~below & live;
    const __m128i block = _mm_set1_epi32(q);
    PutPositions(atMost + low, block, atMostMask);
    PutPositions(atLeast + high + 1, block, atLeastMask);
    low += kPacked.counts[atMostMask];
    high += kPacked.counts[atLeastMask];
  }
  return {low, high};
}

}  // namespace

const FaceSortVectorPath& Sse2FaceSortPath() {
  static const FaceSortVectorPath path{BuildPartitionListsSse2, nullptr, nullptr, nullptr};
  return path;
}

#else

const FaceSortVectorPath& Sse2FaceSortPath() {
  static const FaceSortVectorPath none{nullptr, nullptr, nullptr, nullptr};
  return none;
}

#endif
