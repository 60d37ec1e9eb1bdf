// The face sort's AVX-512 path: the partition lists sixteen keys at a time,
// short ranges sorted in registers, and the entries moved to shadow words and
// back eight at a time. Each function is compiled for the instructions it
// needs and handed out only where the processor has them.
#include <algorithm>

#include "pipeline/face_sort_vectors.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include "pipeline/face_sort_scheme.h"

namespace {

// Lane t of the result is lane index[t] of v (the plain intrinsic makes
// GCC 12 warn about its undefined source).
__attribute__((target("avx512f"))) inline __m512i PermuteLanes(__m512i index, __m512i v) {
  return _mm512_maskz_permutexvar_epi32(0xFFFF, index, v);
}

// Sixteen keys per step: the lanes on each side of the pivot become a mask,
// and vpcompressd packs their positions to the front of a vector that is
// stored whole at the list's end.
__attribute__((target("avx512f,popcnt,bmi2"))) PartitionListCounts BuildPartitionListsAvx512(
    const uint64_t* words, int32_t lo, int32_t hi, int32_t* atMost, int32_t* atLeast) {
  const __m512i pivot = _mm512_set1_epi32(ShadowKey(words[lo]));
  // The upper halves of sixteen entries: their keys.
  const __m512i upperHalves =
      _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  const __m512i step = _mm512_set1_epi32(16);
  __m512i positions =
      _mm512_add_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                       _mm512_set1_epi32(lo));
  int32_t low = 0, high = 0;
  for (int32_t q = lo; q <= hi; q += 16) {
    const int32_t left = hi - q + 1;
    // Lanes past hi are neither loaded nor listed.
    const __mmask16 live = static_cast<__mmask16>(
        left >= 16 ? 0xFFFFu : _bzhi_u32(0xFFFFu, static_cast<uint32_t>(left)));
    const __m512i first = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(live), words + q);
    const __m512i second =
        _mm512_maskz_loadu_epi64(static_cast<__mmask8>(live >> 8), words + q + 8);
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

// Byte moves between eight 6-byte entries and eight shadow words: the face
// number to bytes 0-1 of a word, bytes 2-3 zero, the key to bytes 4-7.
constexpr uint64_t kWordZeroBytes = 0xF3F3F3F3F3F3F3F3;  // the bytes 2 and 3 of every word

// For each word byte the entry byte it comes from, and for each entry byte
// the word byte.
alignas(64) constexpr uint8_t kEntryToWord[64] = {
    0,  1,  0,  0,  2,  3,  4,  5,  6,  7,  0,  0,  8,  9,  10, 11, 12, 13, 0,  0,  14, 15,
    16, 17, 18, 19, 0,  0,  20, 21, 22, 23, 24, 25, 0,  0,  26, 27, 28, 29, 30, 31, 0,  0,
    32, 33, 34, 35, 36, 37, 0,  0,  38, 39, 40, 41, 42, 43, 0,  0,  44, 45, 46, 47};
alignas(64) constexpr uint8_t kWordToEntry[64] = {
    0,  1,  4,  5,  6,  7,  8,  9,  12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 28, 29,
    30, 31, 32, 33, 36, 37, 38, 39, 40, 41, 44, 45, 46, 47, 48, 49, 52, 53, 54, 55, 56, 57,
    60, 61, 62, 63, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// The entries as shadow words, eight at a time.
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2"))) void ToShadowWordsAvx512(
    const FaceOrderEntry* entries, int32_t count, uint64_t* words) {
  const __m512i index = _mm512_load_si512(kEntryToWord);
  const char* bytes = reinterpret_cast<const char*>(entries);
  for (int32_t k = 0; k < count; k += 8) {
    const uint32_t block = static_cast<uint32_t>(std::min(count - k, 8));
    const __m512i packed = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, 6 * block), bytes + 6 * k);
    _mm512_mask_storeu_epi64(words + k, static_cast<__mmask8>(_bzhi_u32(0xFFu, block)),
                             _mm512_maskz_permutexvar_epi8(kWordZeroBytes, index, packed));
  }
}

// The shadow words back as entries, eight at a time.
__attribute__((target("avx512f,avx512bw,avx512vbmi,bmi2"))) void FromShadowWordsAvx512(
    const uint64_t* words, int32_t count, FaceOrderEntry* entries) {
  const __m512i index = _mm512_load_si512(kWordToEntry);
  char* bytes = reinterpret_cast<char*>(entries);
  for (int32_t k = 0; k < count; k += 8) {
    const uint32_t block = static_cast<uint32_t>(std::min(count - k, 8));
    const __m512i unpacked =
        _mm512_maskz_loadu_epi64(static_cast<__mmask8>(_bzhi_u32(0xFFu, block)), words + k);
    _mm512_mask_storeu_epi8(bytes + 6 * k, _bzhi_u64(~0ull, 6 * block),
                            _mm512_maskz_permutexvar_epi8(~0ull, index, unpacked));
  }
}

// Sorts a range of up to 16 shadow words in registers: every partition of
// the scheme on the keys in one vector, smaller ranges on a stack. Each
// partition works as the list partition does, the lists held in vectors: L
// and R are the lane numbers compressed by the masks of the keys at most and
// at least the pivot; the K exchanges put R[k] into lane L[k] and L[k] into
// lane R[k], by expanding R into L's first K lanes and L's first K, reversed,
// into R's first K (R runs downwards, the expansion upwards). What moves is
// a vector of lane numbers; the words are permuted by it once at the end.
__attribute__((target("avx512f,bmi2,popcnt"))) void SortShortRangeAvx512(uint64_t* words,
                                                                         int32_t count) {
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const uint32_t used = _bzhi_u32(0xFFFFu, static_cast<uint32_t>(count));
  const __m512i lower = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(used), words);
  const __m512i upper = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(used >> 8), words + 8);
  __m512i keys = _mm512_permutex2var_epi32(
      lower, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), upper);
  __m512i from = lanes;  // lane t holds the word that came from lane from[t]
  SortRange pending[kLongestShortRange];
  int depth = 0;
  SortRange range{0, count - 1};
  for (;;) {
    if (range.hi > range.lo) {
      const int32_t lo = range.lo, hi = range.hi;
      const uint32_t live = _bzhi_u32(0xFFFFu, static_cast<uint32_t>(hi + 1)) & ~((1u << lo) - 1);
      const __m512i pivot = PermuteLanes(_mm512_set1_epi32(lo), keys);
      const uint32_t atMost =
          _mm512_mask_cmple_epi32_mask(static_cast<__mmask16>(live), keys, pivot);
      const uint32_t atLeast =
          _mm512_mask_cmpge_epi32_mask(static_cast<__mmask16>(live), keys, pivot);
      if (atMost == live && atLeast == live) {
        // All keys equal: the run's arrangement from the table, and done.
        const __m512i run = _mm512_maskz_cvtepu8_epi32(
            0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(EqualRunArrangements.data() +
                                                                     EqualRunStart(hi - lo + 1))));
        const __m512i loVector = _mm512_set1_epi32(lo);
        const __m512i moves =
            _mm512_mask_add_epi32(lanes, static_cast<__mmask16>(live),
                                  PermuteLanes(_mm512_sub_epi32(lanes, loVector), run), loVector);
        keys = PermuteLanes(moves, keys);
        from = PermuteLanes(moves, from);
      } else {
        const int32_t atLeastCount = __builtin_popcount(atLeast);
        // L, then hi + 1 as its end mark; R, then lo - 1.
        const __m512i listL = _mm512_mask_compress_epi32(_mm512_set1_epi32(hi + 1),
                                                         static_cast<__mmask16>(atMost), lanes);
        const __m512i ascendingR =
            _mm512_maskz_compress_epi32(static_cast<__mmask16>(atLeast), lanes);
        const __m512i listR = _mm512_mask_permutexvar_epi32(
            _mm512_set1_epi32(lo - 1),
            static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(atLeastCount))),
            _mm512_sub_epi32(_mm512_set1_epi32(atLeastCount - 1), lanes), ascendingR);
        // The k with L[k] <= R[k] are the first K; their lanes in L's mask
        // are its lowest K, in R's mask its highest K.
        const uint32_t exchanged = _mm512_cmple_epi32_mask(listL, listR);
        const int32_t exchanges = __builtin_popcount(exchanged);
        const uint32_t lanesI = _pdep_u32(exchanged, atMost);
        const uint32_t lanesJ = _pdep_u32(exchanged << (atLeastCount - exchanges), atLeast);
        const __m512i reversedL =
            PermuteLanes(_mm512_sub_epi32(_mm512_set1_epi32(exchanges - 1), lanes), listL);
        __m512i moves = _mm512_mask_expand_epi32(lanes, static_cast<__mmask16>(lanesI), listR);
        moves = _mm512_mask_expand_epi32(moves, static_cast<__mmask16>(lanesJ), reversedL);
        keys = PermuteLanes(moves, keys);
        from = PermuteLanes(moves, from);
        // The scan ends from L[K-1], R[K-1], L[K] and R[K] (end marks
        // included), read off the masks.
        const int32_t lastI = 31 - __builtin_clz(lanesI);
        const int32_t lastJ = __builtin_ctz(lanesJ);
        const int32_t nextI = __builtin_ctz((atMost & ~lanesI) | (1u << (hi + 1)));
        const int32_t nextJ = 30 - __builtin_clz(((atLeast & ~lanesJ) << 1) | (1u << lo));
        const bool crossed = lastI + 1 > lastJ - 1;
        const int32_t i = crossed ? lastI + 1 : std::min(nextI, lastJ);
        const int32_t j = crossed ? lastJ - 1 : std::max(nextJ, lastI);
        pending[depth++] = SortRange{lo, j};
        range = SortRange{i, hi};
        continue;
      }
    }
    if (depth == 0) break;
    range = pending[--depth];
  }
  const __m512i sortedLower = _mm512_permutex2var_epi64(
      lower, _mm512_maskz_cvtepi32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, from, 0)),
      upper);
  const __m512i sortedUpper = _mm512_permutex2var_epi64(
      lower, _mm512_maskz_cvtepi32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, from, 1)),
      upper);
  _mm512_mask_storeu_epi64(words, static_cast<__mmask8>(used), sortedLower);
  _mm512_mask_storeu_epi64(words + 8, static_cast<__mmask8>(used >> 8), sortedUpper);
}

}  // namespace

const FaceSortVectorPath& Avx512FaceSortPath() {
  static const FaceSortVectorPath path = [] {
    FaceSortVectorPath found{BuildPartitionListsAvx512, SortShortRangeAvx512, nullptr, nullptr};
    // The word conversions also need VBMI's byte permutes, which not every
    // AVX-512 processor has.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512vbmi")) {
      found.toWords = ToShadowWordsAvx512;
      found.fromWords = FromShadowWordsAvx512;
    }
    return found;
  }();
  return path;
}

#else

const FaceSortVectorPath& Avx512FaceSortPath() {
  static const FaceSortVectorPath none{nullptr, nullptr, nullptr, nullptr};
  return none;
}

#endif
