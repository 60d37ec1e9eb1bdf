// The face sort's shadow words and its vector path (face_sort.cpp explains
// the lists and the partitions).
//
//   uint64_t word = ShadowEntry(entry);          // ShadowKey(word), ShadowFace(word)
//   const FaceSortVectorPath& path = Avx512FaceSortPath();   // or Avx2FaceSortPath(), Sse2FaceSortPath()
//   if (path.buildLists) counts = path.buildLists(words, lo, hi, atMost, atLeast);
//   // atMost[0 .. counts.atMost - 1]: the positions in lo..hi whose key is at
//   //   most the key at lo, ascending; atLeast[1 .. counts.atLeast]: those
//   //   whose key is at least that key, ascending too (read from the top).
//   if (path.sortShort) path.sortShort(words + lo, count);   // count <= kLongestShortRange
//
// The sort asks for a path only at the processor level it needs (avx512,
// avx2, sse2). Every member is nullptr where the target or the processor lacks
// what it needs; the sort then takes its portable code for that part.
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

// An entry as the sort moves it: key in the upper half, face number in the
// lower, so one exchange moves both.
inline uint64_t ShadowEntry(FaceOrderEntry entry) {
  return uint64_t{static_cast<uint32_t>(entry.key)} << 32 | static_cast<uint16_t>(entry.face);
}
inline int32_t ShadowKey(uint64_t word) { return static_cast<int32_t>(word >> 32); }
inline int16_t ShadowFace(uint64_t word) { return static_cast<int16_t>(word & 0xFFFF); }

struct PartitionListCounts {
  int32_t atMost, atLeast;
};

// Entries a vector may store past a list's end, or load past a range's end.
inline constexpr int32_t kVectorSlack = 16;

// Ranges this long or shorter the vector path sorts in registers.
inline constexpr int32_t kLongestShortRange = 16;

struct FaceSortVectorPath {
  PartitionListCounts (*buildLists)(const uint64_t* words, int32_t lo, int32_t hi, int32_t* atMost,
                                    int32_t* atLeast);
  void (*sortShort)(uint64_t* words, int32_t count);
  void (*toWords)(const FaceOrderEntry* entries, int32_t count, uint64_t* words);
  void (*fromWords)(const uint64_t* words, int32_t count, FaceOrderEntry* entries);
};

// The AVX-512 path, as far as this processor runs it (checked once).
const FaceSortVectorPath& Avx512FaceSortPath();

// The AVX2 path (lists only).
const FaceSortVectorPath& Avx2FaceSortPath();

// The SSE2 path (lists only).
const FaceSortVectorPath& Sse2FaceSortPath();
