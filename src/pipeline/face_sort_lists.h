// The two position lists that one partition of the face sort is made from
// (face_sort.cpp explains why they give its exchanges).
//
//   PartitionListCounts counts = BuildPartitionLists(keys, lo, hi, atMost, atLeast);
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

struct PartitionListCounts {
  int32_t atMost, atLeast;
};

inline constexpr int32_t kPartitionListSlack = 16;

using PartitionListBuilder = PartitionListCounts (*)(const int32_t* keys, int32_t lo, int32_t hi,
                                                     int32_t* atMost, int32_t* atLeast);

// One key at a time, for any processor.
PartitionListCounts BuildPartitionListsPortable(const int32_t* keys, int32_t lo, int32_t hi,
                                                int32_t* atMost, int32_t* atLeast);

// Sixteen keys at a time with AVX-512; nullptr where the processor or the
// target has none.
PartitionListBuilder Avx512PartitionListBuilder();
