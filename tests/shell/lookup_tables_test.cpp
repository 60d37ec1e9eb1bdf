// The tables' edge values: truncation toward zero, the 16-bit square, the
// integer square roots.
#include <gtest/gtest.h>

#include "shell/lookup_tables.h"
#include "shell/shared_buffers.h"

namespace {

struct TableCase {
  int index;
  int sine;
};

TEST(LookupTables, SineTruncatesTowardZero) {
  // A turn is 1024 entries with amplitude 256. Entry 128 is 256 * sin 45° = 181.02, kept as 181;
  // entry 513 is about -1.57 and must give -1, where rounding down would give -2.
  const TableCase cases[] = {{0, 0},   {1, 1},     {128, 181}, {255, 255}, {256, 256}, {257, 255},
                             {511, 1}, {512, 0},   {513, -1},  {768, -256}, {1023, -1}};
  for (const TableCase& c : cases) EXPECT_EQ(SineTable[c.index], c.sine) << "entry " << c.index;
}

TEST(LookupTables, CosineIsSineAQuarterTurnOn) {
  EXPECT_EQ(CosineTable[0], 256);
  EXPECT_EQ(CosineTable[256], 0);
  EXPECT_EQ(CosineTable[512], -256);
  EXPECT_EQ(CosineTable[768], 0);
  EXPECT_EQ(CosineTable[1023], 255);
  EXPECT_EQ(CosineTable[128], 181);
  // The index wraps at the end of the turn: cosine 1023 is sine 255.
  for (int i = 0; i < kTrigEntries; ++i) {
    ASSERT_EQ(CosineTable[i], SineTable[(i + 256) % kTrigEntries]) << "entry " << i;
  }
}

// 256 * 256 is 65536, one more than 16 bits hold, so the entry wraps to 0.
TEST(LookupTables, SquaresKeepSixteenBits) {
  EXPECT_EQ(SquareTable[255], 65025);
  EXPECT_EQ(SquareTable[256], 0);
  EXPECT_EQ(SquareTable[3], 9);
}

TEST(LookupTables, SquareRootsAndRowOffsets) {
  EXPECT_EQ(SqrtTable[0], 0);
  EXPECT_EQ(SqrtTable[2], 1);
  EXPECT_EQ(SqrtTable[4095], 63);
  EXPECT_EQ(SqrtTable[4096], 64);
  // The root is rounded down: for 2, r = 1 fits as 1 <= 2 < 4. Entry 4096 is included.
  for (uint32_t i = 0; i <= 4096; ++i) {
    uint32_t r = SqrtTable[i];
    ASSERT_TRUE(r * r <= i && (r + 1) * (r + 1) > i) << i;
  }
  EXPECT_EQ(RowOffsetTable[0], 0);
  EXPECT_EQ(RowOffsetTable[199], 63680);
}

}  // namespace
