// The position lists of a partition, portable and with AVX-512. The portable
// builder stores every position and advances a list's end only where the key
// belongs to it, so it has no branch that depends on the keys.
#include "pipeline/face_sort_lists.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Both lists in one pass over the keys.
PartitionListCounts BuildPartitionListsPortable(const uint64_t* entries, int32_t lo, int32_t hi,
                                                int32_t* atMost, int32_t* atLeast) {
  const int32_t pivot = ShadowKey(entries[lo]);
  int32_t low = 0, high = 0;
  for (int32_t q = lo; q <= hi; ++q) {
    const int32_t key = ShadowKey(entries[q]);
    atMost[low] = q;
    atLeast[high + 1] = q;
    low += key <= pivot;
    high += key >= pivot;
  }
  return {low, high};
}

#if defined(__x86_64__)

namespace {

// Sixteen keys per step: the lanes on each side of the pivot become a mask,
// and vpcompressd packs their positions to the front of a vector that is
// stored whole at the list's end.
__attribute__((target("avx512f,popcnt,bmi2"))) PartitionListCounts BuildPartitionListsAvx512(
    const uint64_t* entries, int32_t lo, int32_t hi, int32_t* atMost, int32_t* atLeast) {
  const __m512i pivot = _mm512_set1_epi32(ShadowKey(entries[lo]));
  // The upper halves of sixteen entries: their keys.
  const __m512i upperHalves = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const __m512i step = _mm512_set1_epi32(16);
  __m512i positions = _mm512_add_epi32(
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(lo));
  int32_t low = 0, high = 0;
  for (int32_t q = lo; q <= hi; q += 16) {
    const int32_t left = hi - q + 1;
    // Lanes past hi are neither loaded nor listed.
    const __mmask16 live =
        static_cast<__mmask16>(left >= 16 ? 0xFFFFu : _bzhi_u32(0xFFFFu, static_cast<uint32_t>(left)));
    const __m512i first = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(live), entries + q);
    const __m512i second = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(live >> 8), entries + q + 8);
    const __m512i block = _mm512_permutex2var_epi32(first, upperHalves, second);
    const __mmask16 atMostMask = _mm512_mask_cmple_epi32_mask(live, block, pivot);
    const __mmask16 atLeastMask = _mm512_mask_cmpge_epi32_mask(live, block, pivot);
    _mm512_storeu_si512(atMost + low, _mm512_maskz_compress_epi32(atMostMask, positions));
    _mm512_storeu_si512(atLeast + high + 1, _mm512_maskz_compress_epi32(atLeastMask, positions));
    low += __builtin_popcount(atMostMask);
    high += __builtin_popcount(atLeastMask);
    positions = _mm512_add_epi32(positions, step);
  }
  return {low, high};
}

}  // namespace

PartitionListBuilder Avx512PartitionListBuilder() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi2") &&
      __builtin_cpu_supports("popcnt")) {
    return BuildPartitionListsAvx512;
  }
  return nullptr;
}

#else

PartitionListBuilder Avx512PartitionListBuilder() { return nullptr; }

#endif
