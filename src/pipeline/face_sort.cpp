// The face sort. The original scheme partitions [lo, hi], then sorts [i, hi]
// and then [lo, j]. Those ranges are disjoint and each partition depends only
// on its own range, so the ranges may be taken in any order; taking the
// smaller one first and keeping the larger on a stack bounds the stack by
// log2 of the range (16 for any 16-bit range) instead of its length.
//
// The scans' branches, one per key and hard to predict, were most of the
// sort's time; these do without them and keep every exchange:
//
// Where a range ends up depends only on how its keys compare with each other
// (the scheme does nothing but compare and exchange). So a range of 2 to 4
// entries, half of all the ranges a mesh's sort meets, takes the arrangement
// that the scheme reaches from a table the scheme itself fills at compile
// time, picked by its pairwise comparisons.
//
// A longer range finds its exchanges from two lists. Before the scans cross,
// each one only reads positions that no exchange has touched yet (an
// exchange writes where the scans have already been), and it stops at the
// first key on its side of the pivot or at the position the other scan
// exchanged last. So, with
//   L = the positions whose key is at most the pivot, ascending,
//   R = the positions whose key is at least the pivot, descending,
// both taken from the keys before the partition, the k-th exchange is the
// one of L[k] and R[k], made for every k with L[k] <= R[k] (L[0] = lo holds
// the pivot itself, so there is always one). After the last one, at K - 1,
// the scheme stops with i = L[K-1] + 1 and j = R[K-1] - 1 if these have
// crossed; otherwise it scans once more and stops with
// i = min(L[K], R[K-1]) and j = max(R[K], L[K-1]).
//
// A range whose keys are all equal ends up in an arrangement that depends on
// its length alone (each partition reverses it and halves it), so such runs
// take it from a table the scheme fills at compile time too.
//
// Ranges that fit (every mesh's) are sorted in a shadow copy whose 64-bit
// words hold key and face number together, so an exchange moves one word
// each way; longer ones in place, as the scheme is written. Where the
// processor has AVX-512 (face_sort_avx512.cpp), the lists are built sixteen
// keys at a time and ranges of up to 16 entries are sorted in registers with
// the same lists; with AVX2 or SSE2 (face_sort_avx2.cpp, face_sort_sse2.cpp)
// the lists are built eight or four keys at a time. The order is the same
// on every path.
#include "pipeline/face_sort.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "pipeline/face_sort_scheme.h"
#include "pipeline/face_sort_vectors.h"
#include "platform/cpu_level.h"

namespace {

// The packed entries themselves.
struct EntryTable {
  FaceOrderEntry* entries;
  int32_t Key(int32_t k) const { return entries[k].key; }
  void Exchange(int32_t i, int32_t j) {
    FaceOrderEntry swapped = entries[i];
    entries[i] = entries[j];
    entries[j] = swapped;
  }
};

// Puts a range of 2 to 4 shadow words where the scheme would.
void SortSmallRange(uint64_t* words, int32_t count) {
  uint64_t before[kLargestSmall];
  int32_t keys[kLargestSmall];
  for (int32_t p = 0; p < count; ++p) {
    before[p] = words[p];
    keys[p] = ShadowKey(words[p]);
  }
  const uint32_t code = SmallRangeCode(keys, count);
  const uint8_t arrangement = count == 2   ? kArrangements2[code]
                              : count == 3 ? kArrangements3[code]
                                           : kArrangements4[code];
  for (int32_t t = 0; t < count; ++t) words[t] = before[(arrangement >> (2 * t)) & 3];
}

// Puts a run of `count` shadow words with equal keys where the scheme would.
void SortEqualRun(uint64_t* words, int32_t count) {
  uint64_t before[kLongestEqualRun];
  for (int32_t p = 0; p < count; ++p) before[p] = words[p];
  const uint8_t* from = EqualRunArrangements.data() + EqualRunStart(count);
  for (int32_t t = 0; t < count; ++t) words[t] = before[from[t]];
}

// Positions first and second at list[0] and list[1], as one store.
inline void StorePositions(int32_t* list, int32_t first, int32_t second) {
  const uint64_t pair = static_cast<uint32_t>(first) | (uint64_t{static_cast<uint32_t>(second)} << 32);
  std::memcpy(list, &pair, sizeof pair);
}

// Both lists in one pass over the keys: every position is stored, and a
// list's end advances only where the key belongs to it, so no branch
// depends on the keys. Two positions q and q + 1 go to a list's end in one
// store: q + 1 first if q does not belong to it, so that it lands where the
// list goes on; what lies past the end is overwritten or never read.
PartitionListCounts BuildPartitionListsPortable(const uint64_t* words, int32_t lo, int32_t hi,
                                                int32_t* atMost, int32_t* atLeast) {
  const int32_t pivot = ShadowKey(words[lo]);
  int32_t low = 0, high = 0;
  int32_t q = lo;
  for (; q < hi; q += 2) {
    const int32_t key0 = ShadowKey(words[q]), key1 = ShadowKey(words[q + 1]);
    const int32_t atMost0 = key0 <= pivot, atLeast0 = key0 >= pivot;
    StorePositions(atMost + low, q + 1 - atMost0, q + 1);
    StorePositions(atLeast + high + 1, q + 1 - atLeast0, q + 1);
    low += atMost0 + (key1 <= pivot);
    high += atLeast0 + (key1 >= pivot);
  }
  for (; q <= hi; ++q) {
    const int32_t key = ShadowKey(words[q]);
    atMost[low] = q;
    atLeast[high + 1] = q;
    low += key <= pivot;
    high += key >= pivot;
  }
  return {low, high};
}

constexpr int32_t kShadowCapacity = kMaxFaces;

// Room past the end for vectors that load a whole register's worth.
uint64_t Shadow[kShadowCapacity + kVectorSlack];

// The positions L and R of one partition; L with room for an end mark, R
// (stored ascending from index 1) with the other end mark at index 0.
int32_t AtMostPivot[kShadowCapacity + 1 + kVectorSlack];
int32_t AtLeastPivot[kShadowCapacity + 1 + kVectorSlack];

// The vector path's parts for the active level: none at plain.
const FaceSortVectorPath kNoVectorPath{nullptr, nullptr, nullptr, nullptr};

const FaceSortVectorPath& VectorPath() {
  const CpuLevel level = ActiveCpuLevel();
  if (level >= CpuLevel::kAvx512) return Avx512FaceSortPath();
  if (level >= CpuLevel::kAvx2) return Avx2FaceSortPath();
  if (level >= CpuLevel::kSse2) return Sse2FaceSortPath();
  return kNoVectorPath;
}

// One partition of the shadow range [lo, hi] around the key at lo, from the
// lists L and R; returns the scan ends.
std::pair<int32_t, int32_t> PartitionShadow(const FaceSortVectorPath& path, int32_t lo,
                                            int32_t hi) {
  const PartitionListCounts counts =
      path.buildLists != nullptr
          ? path.buildLists(Shadow, lo, hi, AtMostPivot, AtLeastPivot)
          : BuildPartitionListsPortable(Shadow, lo, hi, AtMostPivot, AtLeastPivot);
  const int32_t count = hi - lo + 1;
  if (counts.atMost == count && counts.atLeast == count && count <= kLongestEqualRun) {
    // All keys equal: the whole range is done, nothing is left on either side.
    SortEqualRun(Shadow + lo, count);
    return {hi + 1, lo - 1};
  }
  // End marks past both lists: no exchange there, and the final scans stop
  // at the other scan's last exchange instead.
  AtMostPivot[counts.atMost] = hi + 1;
  AtLeastPivot[0] = lo - 1;
  // R[k] is AtLeastPivot[top - k].
  const int32_t* atLeastTop = AtLeastPivot + counts.atLeast;
  int32_t exchanges = 0;
  while (AtMostPivot[exchanges] <= atLeastTop[-exchanges]) {
    const int32_t i = AtMostPivot[exchanges], j = atLeastTop[-exchanges];
    std::swap(Shadow[i], Shadow[j]);
    ++exchanges;
  }
  const int32_t lastI = AtMostPivot[exchanges - 1], lastJ = atLeastTop[1 - exchanges];
  if (lastI + 1 > lastJ - 1) return {lastI + 1, lastJ - 1};
  return {std::min(AtMostPivot[exchanges], lastJ), std::max(atLeastTop[-exchanges], lastI)};
}

// The ranges still to sort, the larger side of each partition kept for
// later (which bounds the depth, see the top of this file).
class PendingRanges {
 public:
  // Keeps the larger of the two sides for later and returns the smaller.
  SortRange TakeSmallerKeepLarger(SortRange upper, SortRange lower) {
    const bool upperSmaller = upper.hi - upper.lo < lower.hi - lower.lo;
    ranges_[depth_++] = upperSmaller ? lower : upper;
    return upperSmaller ? upper : lower;
  }
  // The range kept last, if there is one.
  bool Next(SortRange& range) {
    if (depth_ == 0) return false;
    range = ranges_[--depth_];
    return true;
  }

 private:
  SortRange ranges_[40];
  int depth_ = 0;
};

// Sorts the shadow range [lo, hi]: the ranges of the scheme, smaller one first.
void SortShadow(int32_t lo, int32_t hi) {
  const FaceSortVectorPath& path = VectorPath();
  PendingRanges pending;
  SortRange range{lo, hi};
  for (;;) {
    const int32_t count = range.hi - range.lo + 1;
    if (count > kLargestSmall && count <= kLongestShortRange && path.sortShort != nullptr) {
      path.sortShort(Shadow + range.lo, count);
    } else if (count > kLargestSmall) {
      auto [i, j] = PartitionShadow(path, range.lo, range.hi);
      range = pending.TakeSmallerKeepLarger({i, range.hi}, {range.lo, j});
      continue;
    } else if (count >= kSmallest) {
      SortSmallRange(Shadow + range.lo, count);
    }
    if (!pending.Next(range)) return;
  }
}

// Sorts [lo, hi] of the entries themselves, smaller range first.
void SortInPlace(FaceOrderEntry* entries, int32_t lo, int32_t hi) {
  EntryTable table{entries};
  PendingRanges pending;
  SortRange range{lo, hi};
  for (;;) {
    if (range.lo < range.hi) {
      auto [i, j] = PartitionAsWritten(table, range.lo, range.hi);
      range = pending.TakeSmallerKeepLarger({i, range.hi}, {range.lo, j});
      continue;
    }
    if (!pending.Next(range)) return;
  }
}

}  // namespace

// Sorts positions lo..hi in place, largest key first.
void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi) {
  const int32_t count = hi - lo + 1;
  if (count < 2) return;
  if (count > kShadowCapacity) {
    SortInPlace(entries, lo, hi);
    return;
  }
  FaceOrderEntry* first = entries + lo;
  const FaceSortVectorPath& path = VectorPath();
  if (path.toWords != nullptr) {
    path.toWords(first, count, Shadow);
  } else {
    for (int32_t k = 0; k < count; ++k) Shadow[k] = ShadowEntry(first[k]);
  }
  SortShadow(0, count - 1);
  if (path.fromWords != nullptr) {
    path.fromWords(Shadow, count, first);
  } else {
    for (int32_t k = 0; k < count; ++k) {
      first[k].key = ShadowKey(Shadow[k]);
      first[k].face = ShadowFace(Shadow[k]);
    }
  }
}
