// The face sort. The original scheme partitions [lo, hi], then sorts [i, hi]
// and then [lo, j]. Those ranges are disjoint and each partition depends only
// on its own range, so the ranges may be taken in any order; taking the
// smaller one first and keeping the larger on a stack bounds the stack by
// log2 of the range (16 for any 16-bit range) instead of its length.
//
// The scans' branches, one per key and hard to predict, were most of the
// sort's time; two things do without them and keep every exchange:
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
// Ranges that fit (every mesh's) are sorted in a shadow copy, keys and face
// numbers in separate arrays; longer ones in place, as the scheme is written.
#include "pipeline/face_sort.h"

#include "pipeline/face_sort_lists.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

struct Range {
  int32_t lo, hi;
};

// One Hoare partition of [lo, hi] of a table (its Key and Exchange) around
// the key at lo; returns the scan ends. The scans need no bound checks: the
// first ones meet the pivot itself at lo, and after an exchange at (i, j)
// the next ones meet the exchanged keys at j and i again.
template <typename Table>
constexpr std::pair<int32_t, int32_t> Partition(Table& table, int32_t lo, int32_t hi) {
  const int32_t pivot = table.Key(lo);
  int32_t i = lo, j = hi;
  do {
    while (table.Key(i) > pivot) ++i;
    while (table.Key(j) < pivot) --j;
    if (i <= j) {
      table.Exchange(i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  return {i, j};
}

// The scheme as first written, recursively: partition, then the upper range,
// then the lower one.
template <typename Table>
constexpr void SortRecursively(Table& table, int32_t lo, int32_t hi) {
  auto [i, j] = Partition(table, lo, hi);
  if (i < hi) SortRecursively(table, i, hi);
  if (j > lo) SortRecursively(table, lo, j);
}

// Keys and where each entry came from, for the compile-time tables.
template <std::size_t count>
struct TracedKeys {
  std::array<int32_t, count> keys{};
  std::array<uint8_t, count> from{};
  constexpr int32_t Key(int32_t k) const { return keys[std::size_t(k)]; }
  constexpr void Exchange(int32_t i, int32_t j) {
    std::swap(keys[std::size_t(i)], keys[std::size_t(j)]);
    std::swap(from[std::size_t(i)], from[std::size_t(j)]);
  }
};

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

constexpr int32_t kSmallest = 2, kLargestSmall = 4;

// Index of how the keys of a small range compare: one base-3 digit per pair
// (0 greater, 1 equal, 2 less).
constexpr uint32_t ComparisonCode(const int32_t* keys, int32_t count) {
  uint32_t code = 0;
  for (int32_t a = 0; a < count; ++a) {
    for (int32_t b = a + 1; b < count; ++b) {
      code = 3 * code + 1 + static_cast<uint32_t>(keys[a] < keys[b]) -
             static_cast<uint32_t>(keys[a] > keys[b]);
    }
  }
  return code;
}

constexpr uint32_t Power3(int32_t n) { return n == 0 ? 1 : 3 * Power3(n - 1); }

// Final arrangements of ranges of `count` entries, by comparison code: entry
// t of the result is the one that came from position (arrangement >> 2t) & 3.
template <int32_t count>
constexpr std::array<uint8_t, Power3(count * (count - 1) / 2)> SmallArrangements() {
  std::array<uint8_t, Power3(count * (count - 1) / 2)> table{};
  constexpr std::size_t kEntries = static_cast<std::size_t>(count);
  // Keys 0..count-1 in every combination give every way keys can compare.
  for (uint32_t combination = 0; combination < uint32_t{1} << (2 * count); ++combination) {
    TracedKeys<kEntries> traced;
    for (int32_t p = 0; p < count; ++p) {
      traced.keys[std::size_t(p)] = static_cast<int32_t>((combination >> (2 * p)) & 3) % count;
      traced.from[std::size_t(p)] = static_cast<uint8_t>(p);
    }
    const uint32_t code = ComparisonCode(traced.keys.data(), count);
    SortRecursively(traced, 0, count - 1);
    uint8_t arrangement = 0;
    for (int32_t t = 0; t < count; ++t) {
      arrangement = static_cast<uint8_t>(arrangement | traced.from[std::size_t(t)] << (2 * t));
    }
    table[code] = arrangement;
  }
  return table;
}

constexpr auto kArrangements2 = SmallArrangements<2>();
constexpr auto kArrangements3 = SmallArrangements<3>();
constexpr auto kArrangements4 = SmallArrangements<4>();

// Puts a range of 2 to 4 shadow entries where the scheme would.
void SortSmallRange(uint64_t* entries, int32_t count) {
  uint64_t before[kLargestSmall];
  int32_t keys[kLargestSmall];
  for (int32_t p = 0; p < count; ++p) {
    before[p] = entries[p];
    keys[p] = ShadowKey(entries[p]);
  }
  const uint32_t code = ComparisonCode(keys, count);
  const uint8_t arrangement = count == 2   ? kArrangements2[code]
                              : count == 3 ? kArrangements3[code]
                                           : kArrangements4[code];
  for (int32_t t = 0; t < count; ++t) entries[t] = before[(arrangement >> (2 * t)) & 3];
}

// Where the scheme puts a range whose keys are all equal depends on its
// length alone (each partition reverses the range and halves it), so runs
// of up to kLongestEqualRun such entries take their arrangement from a table
// the scheme fills at compile time, as the small ranges do: entry t of a run
// of n comes from offset EqualRunArrangements[EqualRunStart(n) + t].
constexpr int32_t kLongestEqualRun = 96;

constexpr int32_t EqualRunStart(int32_t n) { return n * (n - 1) / 2; }

constexpr auto EqualRunArrangements = [] {
  std::array<uint8_t, std::size_t(EqualRunStart(kLongestEqualRun + 1) + 16)> table{};
  for (int32_t n = 1; n <= kLongestEqualRun; ++n) {
    TracedKeys<std::size_t(kLongestEqualRun)> traced;
    for (int32_t p = 0; p < n; ++p) traced.from[std::size_t(p)] = static_cast<uint8_t>(p);
    SortRecursively(traced, 0, n - 1);
    for (int32_t t = 0; t < n; ++t) table[std::size_t(EqualRunStart(n) + t)] = traced.from[std::size_t(t)];
  }
  return table;
}();

// Puts a run of `count` shadow entries with equal keys where the scheme would.
void SortEqualRun(uint64_t* entries, int32_t count) {
  uint64_t before[kLongestEqualRun];
  for (int32_t p = 0; p < count; ++p) before[p] = entries[p];
  const uint8_t* from = EqualRunArrangements.data() + EqualRunStart(count);
  for (int32_t t = 0; t < count; ++t) entries[t] = before[from[t]];
}

#if defined(__x86_64__)

constexpr int32_t kLongestInRegister = 16;

// Lane t of the result is lane index[t] of v (the plain intrinsic leaves
// GCC 12 warning about its undefined source).
__attribute__((target("avx512f"))) inline __m512i PermuteLanes(__m512i index, __m512i v) {
  return _mm512_maskz_permutexvar_epi32(0xFFFF, index, v);
}

// Sorts a range of up to 16 shadow entries in registers, every partition of
// the scheme on the keys in one vector. Each partition works as the list
// partition does, the lists held in vectors: L and R come from compressing
// the lane numbers, the exchanges from expanding R into L's lanes and the
// first K of L, reversed, into R's. What moves is a vector of lane numbers;
// the entries are permuted by it once at the end.
__attribute__((target("avx512f,avx512vl,avx512dq,bmi,bmi2,popcnt,lzcnt"))) void SortInRegister(
    uint64_t* entries, int32_t count) {
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __mmask16 used = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(count)));
  long long* words = reinterpret_cast<long long*>(entries);
  const __m512i lower = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(used), words);
  const __m512i upper = _mm512_maskz_loadu_epi64(static_cast<__mmask8>(used >> 8), words + 8);
  __m512i keys = _mm512_permutex2var_epi32(
      lower, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), upper);
  __m512i from = lanes;
  Range pending[16];
  int depth = 0;
  Range range{0, count - 1};
  for (;;) {
    if (range.hi > range.lo) {
      const int32_t lo = range.lo, hi = range.hi;
      const uint32_t live = _bzhi_u32(0xFFFFu, static_cast<uint32_t>(hi + 1)) & ~((1u << lo) - 1);
      const __m512i pivot = PermuteLanes(_mm512_set1_epi32(lo), keys);
      const uint32_t atMost = _mm512_mask_cmple_epi32_mask(static_cast<__mmask16>(live), keys, pivot);
      const uint32_t atLeast = _mm512_mask_cmpge_epi32_mask(static_cast<__mmask16>(live), keys, pivot);
      __m512i moves;
      if (atMost == live && atLeast == live) {
        const int32_t n = hi - lo + 1;
        const __m512i run = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(EqualRunArrangements.data() + EqualRunStart(n))));
        moves = _mm512_mask_add_epi32(lanes, static_cast<__mmask16>(live),
                                      PermuteLanes(_mm512_sub_epi32(lanes, _mm512_set1_epi32(lo)), run),
                                      _mm512_set1_epi32(lo));
        keys = PermuteLanes(moves, keys);
        from = PermuteLanes(moves, from);
      } else {
        const int32_t atLeastCount = __builtin_popcount(atLeast);
        // L, then hi + 1; R, then lo - 1.
        const __m512i listL =
            _mm512_mask_compress_epi32(_mm512_set1_epi32(hi + 1), static_cast<__mmask16>(atMost), lanes);
        const __m512i ascendingR = _mm512_maskz_compress_epi32(static_cast<__mmask16>(atLeast), lanes);
        const __m512i listR = _mm512_mask_permutexvar_epi32(
            _mm512_set1_epi32(lo - 1), static_cast<__mmask16>(_bzhi_u32(0xFFFFu, static_cast<uint32_t>(atLeastCount))),
            _mm512_sub_epi32(_mm512_set1_epi32(atLeastCount - 1), lanes), ascendingR);
        const uint32_t exchanged = _mm512_cmple_epi32_mask(listL, listR);
        const int32_t exchanges = __builtin_popcount(exchanged);
        const uint32_t lanesI = _pdep_u32(exchanged, atMost);
        const uint32_t lanesJ = _pdep_u32(exchanged << (atLeastCount - exchanges), atLeast);
        const __m512i reversedL =
            PermuteLanes(_mm512_sub_epi32(_mm512_set1_epi32(exchanges - 1), lanes), listL);
        moves = _mm512_mask_expand_epi32(lanes, static_cast<__mmask16>(lanesI), listR);
        moves = _mm512_mask_expand_epi32(moves, static_cast<__mmask16>(lanesJ), reversedL);
        keys = PermuteLanes(moves, keys);
        from = PermuteLanes(moves, from);
        const int32_t lastI = 31 - static_cast<int32_t>(_lzcnt_u32(lanesI));
        const int32_t lastJ = static_cast<int32_t>(_tzcnt_u32(lanesJ));
        const int32_t nextI = static_cast<int32_t>(_tzcnt_u32((atMost & ~lanesI) | (1u << (hi + 1))));
        const int32_t nextJ =
            30 - static_cast<int32_t>(_lzcnt_u32(((atLeast & ~lanesJ) << 1) | (1u << lo)));
        const bool crossed = lastI + 1 > lastJ - 1;
        const int32_t i = crossed ? lastI + 1 : std::min(nextI, lastJ);
        const int32_t j = crossed ? lastJ - 1 : std::max(nextJ, lastI);
        pending[depth++] = Range{lo, j};
        range = Range{i, hi};
        continue;
      }
    }
    if (depth == 0) break;
    range = pending[--depth];
  }
  const __m512i sortedLower = _mm512_permutex2var_epi64(
      lower, _mm512_maskz_cvtepi32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, from, 0)), upper);
  const __m512i sortedUpper = _mm512_permutex2var_epi64(
      lower, _mm512_maskz_cvtepi32_epi64(0xFF, _mm512_maskz_extracti64x4_epi64(0xF, from, 1)), upper);
  _mm512_mask_storeu_epi64(words, static_cast<__mmask8>(used), sortedLower);
  _mm512_mask_storeu_epi64(words + 8, static_cast<__mmask8>(used >> 8), sortedUpper);
}

#endif

constexpr int32_t kShadowCapacity = kMaxFaces;

uint64_t Shadow[kShadowCapacity];

// The positions L and R of one partition; L with room for an end mark, R
// (stored ascending from index 1) with the other end mark at index 0.
int32_t AtMostPivot[kShadowCapacity + 1 + kPartitionListSlack];
int32_t AtLeastPivot[kShadowCapacity + 1 + kPartitionListSlack];

// The list builder in use: the fastest one this processor runs.
PartitionListBuilder ListBuilder() {
  static const PartitionListBuilder fastest = [] {
    PartitionListBuilder avx512 = Avx512PartitionListBuilder();
    return avx512 != nullptr ? avx512 : BuildPartitionListsPortable;
  }();
  return fastest;
}

bool portableOnly = false;

// One partition of the shadow range [lo, hi] around the key at lo, from the
// lists L and R; returns the scan ends.
std::pair<int32_t, int32_t> PartitionShadow(PartitionListBuilder build, int32_t lo, int32_t hi) {
  const PartitionListCounts counts = build(Shadow, lo, hi, AtMostPivot, AtLeastPivot);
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

// Sorts the shadow range [lo, hi]: the ranges of the scheme, smaller one first.
void SortShadow(int32_t lo, int32_t hi) {
  Range pending[40];
  int depth = 0;
  Range range{lo, hi};
  const PartitionListBuilder build = portableOnly ? BuildPartitionListsPortable : ListBuilder();
  for (;;) {
    const int32_t count = range.hi - range.lo + 1;
#if defined(__x86_64__)
    if (count > kLargestSmall && count <= kLongestInRegister && !portableOnly) {
      SortInRegister(Shadow + range.lo, count);
      if (depth == 0) return;
      range = pending[--depth];
      continue;
    }
#endif
    if (count > kLargestSmall) {
      auto [i, j] = PartitionShadow(build, range.lo, range.hi);
      Range upper{i, range.hi}, lower{range.lo, j};
      bool upperSmaller = upper.hi - upper.lo < lower.hi - lower.lo;
      pending[depth++] = upperSmaller ? lower : upper;
      range = upperSmaller ? upper : lower;
      continue;
    }
    if (count >= kSmallest) SortSmallRange(Shadow + range.lo, count);
    if (depth == 0) return;
    range = pending[--depth];
  }
}

// Sorts [lo, hi] of the entries themselves, smaller range first.
void SortInPlace(FaceOrderEntry* entries, int32_t lo, int32_t hi) {
  EntryTable table{entries};
  Range pending[40];
  int depth = 0;
  Range range{lo, hi};
  for (;;) {
    if (range.lo < range.hi) {
      auto [i, j] = Partition(table, range.lo, range.hi);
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

}  // namespace

// Tests compare the vector path with the portable one.
void UsePortableFaceSortOnly(bool portable) { portableOnly = portable; }

// Sorts positions lo..hi in place, largest key first.
void SortFaces(FaceOrderEntry* entries, int16_t lo, int16_t hi) {
  const int32_t count = hi - lo + 1;
  if (count < 2) return;
  if (count > kShadowCapacity) {
    SortInPlace(entries, lo, hi);
    return;
  }
  FaceOrderEntry* first = entries + lo;
  static const ShadowWordMovers movers = Avx512ShadowWordMovers();
  if (movers.toWords != nullptr && !portableOnly) {
    movers.toWords(first, count, Shadow);
  } else {
    for (int32_t k = 0; k < count; ++k) Shadow[k] = ShadowEntry(first[k]);
  }
  SortShadow(0, count - 1);
  if (movers.fromWords != nullptr && !portableOnly) {
    movers.fromWords(Shadow, count, first);
  } else {
    for (int32_t k = 0; k < count; ++k) {
      first[k].key = ShadowKey(Shadow[k]);
      first[k].face = ShadowFace(Shadow[k]);
    }
  }
}
