// The face sort. The original scheme partitions [lo, hi], then sorts [i, hi]
// and then [lo, j]. Those ranges are disjoint and each partition depends only
// on its own range, so the ranges may be taken in any order; taking the
// smaller one first and keeping the larger on a stack bounds the stack by
// log2 of the range (16 for any 16-bit range) instead of its length.
#include "pipeline/face_sort.h"

#include <utility>

namespace {

struct Range {
  int32_t lo, hi;
};

// One Hoare partition of [lo, hi] around the key at lo; returns the scan ends.
std::pair<int32_t, int32_t> Partition(FaceOrderEntry* entries, int32_t lo, int32_t hi) {
  const int32_t pivot = entries[lo].key;
  int32_t i = lo, j = hi;
  do {
    while (i <= hi && entries[i].key > pivot) ++i;
    while (j >= lo && entries[j].key < pivot) --j;
    if (i <= j) {
      FaceOrderEntry swapped = entries[i];
      entries[i] = entries[j];
      entries[j] = swapped;
      ++i;
      --j;
    }
  } while (i <= j);
  return {i, j};
}

}  // namespace

// Sorts positions lo..hi in place, largest key first.
void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi) {
  Range pending[40];
  int depth = 0;
  Range range{lo, hi};
  for (;;) {
    if (range.lo < range.hi) {
      auto [i, j] = Partition(entries, range.lo, range.hi);
      Range upper{i, range.hi}, lower{range.lo, j};
      bool upperSmaller = upper.hi - upper.lo < lower.hi - lower.lo;
      pending[depth++] = upperSmaller ? lower : upper;
      range = upperSmaller ? upper : lower;
      continue;
    }
    if (depth == 0) return;
    range = pending[--depth];
  }
}
