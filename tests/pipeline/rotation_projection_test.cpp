// RotateVertices and ProjectVertices: the quarter turn, rounding toward minus
// infinity, angle masking, 32-bit wraps, in-place use, the projection cases
// and d = 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "support/cpu_levels.h"
#include "pipeline/projection.h"
#include "pipeline/rotation.h"
#include "shell/shared_buffers.h"

namespace {

// Blocks of a few records, numbered from 1.
struct SmallBlock {
  Vec3 records[4];
};

Vec3 RotateOne(Vec3 p, int16_t ax, int16_t ay, int16_t az) {
  SmallBlock source{{{}, p}}, destination{};
  ::RotateVertices(source.records, destination.records, 1, ax, ay, az);
  return destination.records[1];
}

Vec3 ProjectOne(Vec3 p, int32_t distance) {
  SmallBlock block{{{}, p}};
  ProjectVertices(block.records, 1, distance);
  return block.records[1];
}

// Every rotation test runs at each processor level (the AVX2 copy at avx2 and up).
class RotateVertices : public AtEachCpuLevel {};
INSTANTIATE_TEST_SUITE_P(Levels, RotateVertices, testing::ValuesIn(kAllCpuLevels), CpuLevelTestName);

struct RotationCase {
  Vec3 in;
  int16_t ax, ay, az;
  Vec3 out;
};

TEST_P(RotateVertices, Cases) {
  const RotationCase cases[] = {
      {{100, 0, 0}, 0, 256, 0, {0, 0, -100}},  // a quarter turn about y brings +x to the viewer
      {{0, 1, 0}, 128, 0, 0, {0, 0, -1}},      // (0*181 - 181) >> 8 = -1
      {{0, -1, 0}, 128, 0, 0, {0, -1, 0}},     // (-181) >> 8 = -1, (181) >> 8 = 0
      {{0, 100, 0}, 0, 0, 256, {100, 0, 0}},   // about z: +y turns to +x
      {{0, 0, 100}, 256, 0, 0, {0, 100, 0}},   // about x: +z turns to +y
      {{5, 6, 7}, 0, 0, 0, {5, 6, 7}},         // angle 0 is the identity
      {{-5, 6, -7}, 512, 512, 512, {-5, 6, -7}},  // three half turns cancel
      // 32-bit wraps: 2^23 * 256 = 2^31 reads as -2^31; 2^24 * 256 = 2^32 as 0.
      {{0, 8388608, 0}, 0, 0, 0, {0, -8388608, 0}},
      {{0, 16777216, 0}, 0, 0, 0, {0, 0, 0}},
  };
  for (const RotationCase& c : cases) {
    Vec3 r = RotateOne(c.in, c.ax, c.ay, c.az);
    EXPECT_EQ(r.x, c.out.x) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(r.y, c.out.y) << c.ax << " " << c.ay << " " << c.az;
    EXPECT_EQ(r.z, c.out.z) << c.ax << " " << c.ay << " " << c.az;
  }
}

TEST_P(RotateVertices, AnglesAreMaskedTo10Bits) {
  const Vec3 p{37, -91, 55};
  struct Pair {
    int16_t angle, same;
  };
  for (Pair pair : {Pair{1024, 0}, Pair{-512, 512}, Pair{1535, 511}, Pair{-1, 1023}}) {
    for (int axis = 0; axis < 3; ++axis) {
      int16_t a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      a[axis] = pair.angle;
      b[axis] = pair.same;
      Vec3 r1 = RotateOne(p, a[0], a[1], a[2]), r2 = RotateOne(p, b[0], b[1], b[2]);
      EXPECT_EQ(r1.x, r2.x);
      EXPECT_EQ(r1.y, r2.y);
      EXPECT_EQ(r1.z, r2.z);
    }
  }
}

TEST_P(RotateVertices, InPlaceGivesTheSameAsIntoAnotherBlockAndCountIsExact) {
  SmallBlock source{{{}, {100, -37, 12}, {-5, 250, -125}, {9, 9, 9}}}, other{};
  other.records[3] = {1, 2, 3};
  ::RotateVertices(source.records, other.records, 2, 300, -77, 1000);
  ::RotateVertices(source.records, source.records, 2, 300, -77, 1000);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(source.records[i].x, other.records[i].x);
    EXPECT_EQ(source.records[i].y, other.records[i].y);
    EXPECT_EQ(source.records[i].z, other.records[i].z);
  }
  EXPECT_EQ(other.records[3].x, 1);  // beyond the count
  EXPECT_EQ(source.records[3].x, 9);
}

// (a*ca + b*cb) >> 8 as 32-bit wrapping arithmetic, written out.
int32_t TurnOnce(int32_t a, int32_t ca, int32_t b, int32_t cb) {
  const uint32_t sum = static_cast<uint32_t>(a) * static_cast<uint32_t>(ca) + static_cast<uint32_t>(b) * static_cast<uint32_t>(cb);
  return static_cast<int32_t>(sum) >> 8;
}

// Blocks long enough for the vector loop and its tail, with values that
// wrap, against the rotation written out record by record.
TEST_P(RotateVertices, LongBlocksMatchTheRotationRecordByRecord) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX), small(-30000, 30000);
  for (int16_t count : {int16_t{7}, int16_t{8}, int16_t{9}, int16_t{31}, int16_t{1000}}) {
    std::vector<Vec3> source(static_cast<size_t>(count) + 2), destination(source.size());
    for (Vec3& v : source) v = count == 31 ? Vec3{any(random), any(random), any(random)}
                                           : Vec3{small(random), small(random), small(random)};
    const int16_t ax = static_cast<int16_t>(random() % 2048), ay = static_cast<int16_t>(random() % 2048),
                  az = static_cast<int16_t>(random() % 2048);
    ::RotateVertices(source.data(), destination.data(), count, ax, ay, az);
    const int32_t s1 = SineTable[ax & 1023], c1 = CosineTable[ax & 1023];
    const int32_t s2 = SineTable[ay & 1023], c2 = CosineTable[ay & 1023];
    const int32_t s3 = SineTable[az & 1023], c3 = CosineTable[az & 1023];
    for (int i = 1; i <= count; ++i) {
      const Vec3 p = source[static_cast<size_t>(i)];
      const int32_t y1 = TurnOnce(p.y, c1, p.z, s1), z1 = TurnOnce(p.z, c1, p.y, -s1);
      const int32_t x2 = TurnOnce(p.x, c2, z1, s2), z2 = TurnOnce(z1, c2, p.x, -s2);
      const Vec3 r = destination[static_cast<size_t>(i)];
      ASSERT_EQ(r.x, TurnOnce(x2, c3, y1, s3)) << "record " << i << " of " << count;
      ASSERT_EQ(r.y, TurnOnce(y1, c3, x2, -s3)) << "record " << i << " of " << count;
      ASSERT_EQ(r.z, z2) << "record " << i << " of " << count;
    }
    EXPECT_EQ(destination.back().x, 0) << "nothing written past the count";
  }
}

struct ProjectionCase {
  Vec3 in;
  int32_t distance;
  Vec3 out;
};

TEST(ProjectVertices, Cases) {
  const ProjectionCase cases[] = {
      {{100, -50, 0}, 500, {51, -25, 0}},
      {{7, -7, 100}, 500, {2, -2, 100}},          // 1792 / 600 truncates to 2
      {{-3, 3, -100}, 500, {-1, 1, -100}},        // -768 / 400 truncates to -1
      {{10, 10, -500}, 500, {10, 10, -500}},      // d = 0: left as it is
      {{100, 50, -600}, 500, {-256, -128, -600}},  // behind the viewer: mirrored
      {{8388608, 1, 0}, 256, {-8388608, 1, 0}},   // x << 8 wraps to -2^31
      {{-8388608, 0, 0}, -1, {-2147483647 - 1, 0, 0}},  // -2^31 / -1 wraps, no trap
  };
  for (const ProjectionCase& c : cases) {
    Vec3 r = ProjectOne(c.in, c.distance);
    EXPECT_EQ(r.x, c.out.x) << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_EQ(r.y, c.out.y) << c.in.x << " " << c.in.y << " " << c.in.z;
    EXPECT_EQ(r.z, c.out.z) << c.in.x << " " << c.in.y << " " << c.in.z;
  }
}

TEST(ProjectVertices, CountOfOneLeavesTheNextRecord) {
  SmallBlock block{{{}, {100, 100, 0}, {100, 100, 0}}};
  ProjectVertices(block.records, 1, 512);
  EXPECT_EQ(block.records[1].x, 50);
  EXPECT_EQ(block.records[2].x, 100);
}

}  // namespace
