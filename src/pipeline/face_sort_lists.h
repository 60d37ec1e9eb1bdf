// The two position lists that one partition of the face sort is made from
// (face_sort.cpp explains why they give its exchanges).
//
//   PartitionListCounts counts = BuildPartitionLists(entries, lo, hi, atMost, atLeast);
//   // atMost[0 .. counts.atMost - 1]: the positions in lo..hi whose key is at
//   //   most keys[lo], ascending;
//   // atLeast[1 .. counts.atLeast]: those whose key is at least keys[lo],
//   //   ascending too (the partition reads it from the top).
//
// Both lists need room for kPartitionListSlack entries past their ends: the
// vector builders store whole vectors. BuildPartitionLists is the fastest
// builder this processor runs; the portable one is there for every target
// (and for tests, to compare the two).
#pragma once

#include <cstdint>

#include "pipeline/mesh_records.h"

// An entry as the sort moves it: key in the upper half, so one exchange
// moves key and face number together.
inline uint64_t ShadowEntry(FaceOrderEntry entry) {
  return uint64_t{static_cast<uint32_t>(entry.key)} << 32 | static_cast<uint16_t>(entry.face);
}
inline int32_t ShadowKey(uint64_t entry) { return static_cast<int32_t>(entry >> 32); }
inline int16_t ShadowFace(uint64_t entry) { return static_cast<int16_t>(entry & 0xFFFF); }

struct PartitionListCounts {
  int32_t atMost, atLeast;
};

inline constexpr int32_t kPartitionListSlack = 16;

using PartitionListBuilder = PartitionListCounts (*)(const uint64_t* entries, int32_t lo, int32_t hi,
                                                     int32_t* atMost, int32_t* atLeast);

// One key at a time, for any processor.
PartitionListCounts BuildPartitionListsPortable(const uint64_t* entries, int32_t lo, int32_t hi,
                                                int32_t* atMost, int32_t* atLeast);

// Sixteen keys at a time with AVX-512; nullptr where the processor or the
// target has none.
PartitionListBuilder Avx512PartitionListBuilder();

// Moves count entries into shadow words and back, with AVX-512 VBMI; both
// nullptr where the processor or the target has none.
struct ShadowWordMovers {
  void (*toWords)(const FaceOrderEntry* entries, int32_t count, uint64_t* words);
  void (*fromWords)(const uint64_t* words, int32_t count, FaceOrderEntry* entries);
};
ShadowWordMovers Avx512ShadowWordMovers();
