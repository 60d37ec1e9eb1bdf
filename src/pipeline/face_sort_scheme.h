// The face sort's scheme in compile-time form, and the tables it fills at
// compile time for the sort's short cuts (face_sort.cpp says why they hold).
//
//   TracedKeys<4> traced;              // keys, and where each entry came from
//   SortRecursivelyAsWritten(traced, 0, 3);
//   kArrangements3[SmallRangeCode(keys, 3)]   // a range of 3: where each entry goes
//   EqualRunArrangements[EqualRunStart(n) + t] // a run of n equal keys: entry t's source
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// A range of positions still to sort.
struct SortRange {
  int32_t lo, hi;
};

// One Hoare partition of [lo, hi] of a table (its Key and Exchange) around
// the key at lo; returns the scan ends. The scans need no bound checks: the
// first ones meet the pivot itself at lo, and after an exchange at (i, j)
// the next ones meet the exchanged keys at j and i again.
template <typename Table>
constexpr std::pair<int32_t, int32_t> PartitionAsWritten(Table& table, int32_t lo, int32_t hi) {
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
constexpr void SortRecursivelyAsWritten(Table& table, int32_t lo, int32_t hi) {
  auto [i, j] = PartitionAsWritten(table, lo, hi);
  if (i < hi) SortRecursivelyAsWritten(table, i, hi);
  if (j > lo) SortRecursivelyAsWritten(table, lo, j);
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

inline constexpr int32_t kSmallest = 2, kLargestSmall = 4;

// Index of how the keys of a small range compare: one base-3 digit per pair
// (0 greater, 1 equal, 2 less).
constexpr uint32_t SmallRangeCode(const int32_t* keys, int32_t count) {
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
constexpr std::array<uint8_t, Power3(count*(count - 1) / 2)> SmallArrangements() {
  std::array<uint8_t, Power3(count * (count - 1) / 2)> table{};
  constexpr std::size_t kEntries = static_cast<std::size_t>(count);
  // Keys 0..count-1 in every combination give every way keys can compare.
  for (uint32_t combination = 0; combination < uint32_t{1} << (2 * count); ++combination) {
    TracedKeys<kEntries> traced;
    for (int32_t p = 0; p < count; ++p) {
      traced.keys[std::size_t(p)] = static_cast<int32_t>((combination >> (2 * p)) & 3) % count;
      traced.from[std::size_t(p)] = static_cast<uint8_t>(p);
    }
    const uint32_t code = SmallRangeCode(traced.keys.data(), count);
    SortRecursivelyAsWritten(traced, 0, count - 1);
    uint8_t arrangement = 0;
    for (int32_t t = 0; t < count; ++t) {
      arrangement = static_cast<uint8_t>(arrangement | traced.from[std::size_t(t)] << (2 * t));
    }
    table[code] = arrangement;
  }
  return table;
}

inline constexpr auto kArrangements2 = SmallArrangements<2>();
inline constexpr auto kArrangements3 = SmallArrangements<3>();
inline constexpr auto kArrangements4 = SmallArrangements<4>();

// Runs of up to kLongestEqualRun entries with one key; the table ends with
// 16 spare bytes so that a vector may load the arrangement of any run whole.
inline constexpr int32_t kLongestEqualRun = 96;

constexpr int32_t EqualRunStart(int32_t n) { return n * (n - 1) / 2; }

// Entry t of a run of n equal keys comes from offset
// EqualRunArrangements[EqualRunStart(n) + t].
inline constexpr auto EqualRunArrangements = [] {
  std::array<uint8_t, std::size_t(EqualRunStart(kLongestEqualRun + 1) + 16)> table{};
  for (int32_t n = 1; n <= kLongestEqualRun; ++n) {
    TracedKeys<std::size_t(kLongestEqualRun)> traced;
    for (int32_t p = 0; p < n; ++p) traced.from[std::size_t(p)] = static_cast<uint8_t>(p);
    SortRecursivelyAsWritten(traced, 0, n - 1);
    for (int32_t t = 0; t < n; ++t)
      table[std::size_t(EqualRunStart(n) + t)] = traced.from[std::size_t(t)];
  }
  return table;
}();
