// The position lists of a partition, portable and with AVX-512. The portable
// builder stores every position and advances a list's end only where the key
// belongs to it, so it has no branch that depends on the keys.
#include "pipeline/face_sort_lists.h"

#include <algorithm>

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

// Byte moves between eight 6-byte entries and eight shadow words: the face
// number to bytes 0-1 of a word (2-3 zero), the key to bytes 4-7.
constexpr uint64_t kWordZeroBytes = 0xF3F3F3F3F3F3F3F3;  // bytes 2 and 3 of each word cleared

// Index of the entry byte for each word byte, and of the word byte for each entry byte.
alignas(64) constexpr uint8_t kEntryToWord[64] = {
    0,  1,  0, 0, 2,  3,  4,  5,  6,  7,  0, 0, 8,  9,  10, 11, 12, 13, 0, 0, 14, 15,
    16, 17, 18, 19, 0, 0, 20, 21, 22, 23, 24, 25, 0, 0, 26, 27, 28, 29, 30, 31, 0, 0,
    32, 33, 34, 35, 36, 37, 0, 0, 38, 39, 40, 41, 42, 43, 0, 0, 44, 45, 46, 47};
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
    const __m512i unpacked = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(_bzhi_u32(0xFFu, block)), words + k);
    _mm512_mask_storeu_epi8(bytes + 6 * k, _bzhi_u64(~0ull, 6 * block),
                            _mm512_maskz_permutexvar_epi8(~0ull, index, unpacked));
  }
}

}  // namespace

ShadowWordMovers Avx512ShadowWordMovers() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2")) {
    return {ToShadowWordsAvx512, FromShadowWordsAvx512};
  }
  return {nullptr, nullptr};
}

PartitionListBuilder Avx512PartitionListBuilder() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("bmi2") &&
      __builtin_cpu_supports("popcnt")) {
    return BuildPartitionListsAvx512;
  }
  return nullptr;
}

#else

PartitionListBuilder Avx512PartitionListBuilder() { return nullptr; }
ShadowWordMovers Avx512ShadowWordMovers() { return {nullptr, nullptr}; }

#endif
