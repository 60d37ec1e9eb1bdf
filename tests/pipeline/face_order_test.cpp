// FaceWinding's 16-bit result and SortFaces' order, equal keys included,
// checked against the recursive scheme written out plainly.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/cpu_levels.h"
#include "pipeline/face_sort.h"
#include "pipeline/face_winding.h"

namespace {

struct WindingCase {
  int16_t x1, y1, x2, y2, x3, y3;
  int16_t expected;
};

TEST(FaceWinding, Cases) {
  const WindingCase cases[] = {
      {0, 0, 0, 10, 10, 0, -100},   // counter-clockwise on screen: turned to the viewer
      {0, 0, 10, 0, 0, 10, 100},    // the other way round
      {0, 0, 0, 200, 300, 0, 5536}, // -60000 wraps to 5536: this large face is culled
      {0, 0, 0, 1, 11, 0, -11},
      {0, 0, 0, 1, 10, 0, -10},
      {5, 5, 10, 10, 20, 20, 0},    // corners on one line
      {-32768, 0, 32767, 0, 0, 1, -1},  // the difference 32767 - -32768 wraps to -1
  };
  for (const WindingCase& c : cases) {
    EXPECT_EQ(FaceWinding(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
  }
}

// The sort as first described: partition, then the upper range, then the
// lower range, recursively.
void RecursiveSort(std::vector<FaceOrderEntry>& e, int lo, int hi) {
  int32_t pivot = e[size_t(lo)].key;
  int i = lo, j = hi;
  do {
    while (i <= hi && e[size_t(i)].key > pivot) ++i;
    while (j >= lo && e[size_t(j)].key < pivot) --j;
    if (i <= j) {
      std::swap(e[size_t(i)], e[size_t(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (i < hi) RecursiveSort(e, i, hi);
  if (j > lo) RecursiveSort(e, lo, j);
}

// Entries 1..n for faces 1..n with the given keys (element 0 unused).
std::vector<FaceOrderEntry> Entries(const std::vector<int32_t>& keys) {
  std::vector<FaceOrderEntry> e(keys.size() + 1);
  for (size_t f = 1; f <= keys.size(); ++f) {
    e[f].face = static_cast<int16_t>(f);
    e[f].key = keys[f - 1];
  }
  return e;
}

std::vector<int> FaceNumbers(const std::vector<FaceOrderEntry>& e) {
  std::vector<int> faces;
  for (size_t k = 1; k < e.size(); ++k) faces.push_back(e[k].face);
  return faces;
}

// Every sort test runs at each processor level: the plain lists below
// avx2, AVX2's and AVX-512's above.
class SortFacesOnEachPath : public AtEachCpuLevel {};

INSTANTIATE_TEST_SUITE_P(Levels, SortFacesOnEachPath, testing::ValuesIn(kAllCpuLevels), CpuLevelTestName);

TEST_P(SortFacesOnEachPath, OrdersOfTheExamples) {
  struct Case {
    std::vector<int32_t> keys;
    std::vector<int> faces;
  };
  const Case cases[] = {
      {{5, 9, 1, 9}, {2, 4, 1, 3}},
      {{7, 7, 7, 7, 7}, {4, 5, 3, 1, 2}},
      {{3}, {1}},
      {{1, 2}, {2, 1}},
      {{-5, 2147483647, -2147483647 - 1, 0}, {2, 4, 1, 3}},
  };
  for (const Case& c : cases) {
    std::vector<FaceOrderEntry> e = Entries(c.keys);
    SortFaces(e.data(), 1, static_cast<int16_t>(c.keys.size()));
    EXPECT_EQ(FaceNumbers(e), c.faces);
  }
}

TEST_P(SortFacesOnEachPath, SortsOnlyItsRange) {
  std::vector<FaceOrderEntry> e = Entries({1, 2, 3, 4, 5, 6});
  SortFaces(e.data(), 2, 4);
  EXPECT_EQ(FaceNumbers(e), (std::vector<int>{1, 4, 3, 2, 5, 6}));
}

// Ranges that start past position 1, as long as the register sorts (up to
// 16) and longer: the entries around them stay, the range is the scheme's.
TEST_P(SortFacesOnEachPath, SortsOnlyItsLongerRanges) {
  std::mt19937 random(11);
  std::vector<int32_t> keys(80);
  for (int32_t& k : keys) k = static_cast<int32_t>(random() % 9);
  for (auto [lo, hi] : {std::pair{3, 9}, std::pair{5, 20}, std::pair{17, 79}}) {
    std::vector<FaceOrderEntry> expected = Entries(keys), actual = Entries(keys);
    RecursiveSort(expected, lo, hi);
    SortFaces(actual.data(), static_cast<int16_t>(lo), static_cast<int16_t>(hi));
    EXPECT_EQ(FaceNumbers(actual), FaceNumbers(expected)) << lo << ".." << hi;
  }
}

TEST_P(SortFacesOnEachPath, EqualsTheRecursiveSchemeOnRandomAndDeepInputs) {
  std::mt19937 random(99);
  std::vector<std::vector<int32_t>> inputs;
  // Lengths around the vector widths (8 and 16 keys) and their multiples too.
  for (int n :
       {2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 65, 66, 97, 130, 257, 500, 1867, 2000}) {
    for (int spread : {2, 10, 300, 1000000}) {
      std::vector<int32_t> keys(static_cast<size_t>(n));
      for (int32_t& k : keys) k = static_cast<int32_t>(random() % static_cast<uint32_t>(spread)) - spread / 2;
      inputs.push_back(keys);
    }
  }
  // Already descending or ascending: one entry split off per partition, the
  // recursion as deep as the range is long.
  std::vector<int32_t> descending(2000), ascending(2000);
  for (int i = 0; i < 2000; ++i) {
    descending[size_t(i)] = 3000 - i;
    ascending[size_t(i)] = i;
  }
  inputs.push_back(descending);
  inputs.push_back(ascending);

  for (const std::vector<int32_t>& keys : inputs) {
    std::vector<FaceOrderEntry> expected = Entries(keys), actual = Entries(keys);
    RecursiveSort(expected, 1, static_cast<int>(keys.size()));
    SortFaces(actual.data(), 1, static_cast<int16_t>(keys.size()));
    ASSERT_EQ(FaceNumbers(actual), FaceNumbers(expected)) << keys.size() << " keys";
    for (size_t k = 2; k < actual.size(); ++k) ASSERT_GE(actual[k - 1].key, actual[k].key);
  }
}

// Every way up to 7 keys can compare (keys 0-3 in every combination), and
// a range longer than any mesh's block, against the recursive scheme.
TEST_P(SortFacesOnEachPath, EqualsTheRecursiveSchemeForEveryShortInputAndALongOne) {
  std::vector<std::vector<int32_t>> inputs;
  for (int n = 2; n <= 7; ++n) {
    for (uint32_t combination = 0; combination < (1u << (2 * n)); ++combination) {
      std::vector<int32_t> keys(static_cast<size_t>(n));
      for (int p = 0; p < n; ++p) keys[size_t(p)] = static_cast<int32_t>((combination >> (2 * p)) & 3);
      inputs.push_back(keys);
    }
  }
  std::mt19937 random(5);
  std::vector<int32_t> longInput(2500);
  for (int32_t& k : longInput) k = static_cast<int32_t>(random() % 40);
  inputs.push_back(longInput);

  for (const std::vector<int32_t>& keys : inputs) {
    std::vector<FaceOrderEntry> expected = Entries(keys), actual = Entries(keys);
    RecursiveSort(expected, 1, static_cast<int>(keys.size()));
    SortFaces(actual.data(), 1, static_cast<int16_t>(keys.size()));
    ASSERT_EQ(FaceNumbers(actual), FaceNumbers(expected)) << keys.size() << " keys";
  }
}

// Inputs that are mostly equal keys: runs of one key around the longest run
// the sort arranges from its table (96), whole inputs of one key, and few
// distinct keys many times over, as a mesh keyed by one corner gives.
TEST_P(SortFacesOnEachPath, EqualsTheRecursiveSchemeOnEqualHeavyInputs) {
  std::vector<std::vector<int32_t>> inputs;
  for (int n = 1; n <= 130; ++n) inputs.push_back(std::vector<int32_t>(static_cast<size_t>(n), 7));
  inputs.push_back(std::vector<int32_t>(2000, -3));
  std::mt19937 random(17);
  for (int run : {95, 96, 97, 200}) {
    std::vector<int32_t> keys;
    for (int part = 0; part < 4; ++part) {
      keys.insert(keys.end(), static_cast<size_t>(run), part % 2 == 0 ? 5 : -5);
      for (int k = 0; k < 10; ++k) keys.push_back(static_cast<int32_t>(random() % 11) - 5);
    }
    inputs.push_back(keys);
  }
  for (int distinct : {3, 40, 120}) {
    std::vector<int32_t> keys(1867);
    for (int32_t& k : keys) {
      k = static_cast<int32_t>(random() % static_cast<uint32_t>(distinct)) * 6 - 150;
    }
    inputs.push_back(keys);
  }
  for (const std::vector<int32_t>& keys : inputs) {
    std::vector<FaceOrderEntry> expected = Entries(keys), actual = Entries(keys);
    RecursiveSort(expected, 1, static_cast<int>(keys.size()));
    SortFaces(actual.data(), 1, static_cast<int16_t>(keys.size()));
    ASSERT_EQ(FaceNumbers(actual), FaceNumbers(expected)) << keys.size() << " keys";
  }
}

// The extreme keys compare as signed 32-bit numbers, and any 16-bit face
// number, negative ones too, travels with its key.
TEST_P(SortFacesOnEachPath, KeepsExtremeKeysAndAnyFaceNumber) {
  const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
  std::mt19937 random(3);
  for (int n : {5, 16, 17, 40, 300}) {
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (int32_t& k : keys) k = extremes[random() % 7];
    std::vector<FaceOrderEntry> expected = Entries(keys);
    for (size_t f = 1; f < expected.size(); ++f) {
      expected[f].face = static_cast<int16_t>(-32768 + 97 * int(f));
    }
    std::vector<FaceOrderEntry> actual = expected;
    RecursiveSort(expected, 1, n);
    SortFaces(actual.data(), 1, static_cast<int16_t>(n));
    for (size_t k = 1; k < actual.size(); ++k) {
      ASSERT_EQ(actual[k].face, expected[k].face) << n << " keys, position " << k;
      ASSERT_EQ(actual[k].key, expected[k].key) << n << " keys, position " << k;
    }
  }
}

}  // namespace
