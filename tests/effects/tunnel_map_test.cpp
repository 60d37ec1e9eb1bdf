// BuildTunnelMap and PutTunnelEntry: the map's rows, its overlaps and the
// progress dots.
#include "effects/tunnel_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "image_helpers.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"

namespace {

// One build for the whole suite, on a map that held 0xEE before, so that the
// bytes the build never writes can be told apart.
class TunnelMapBuilt : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::memset(TunnelMap, 0xEE, kImageBufferBytes);
    const uint16_t before = ProgressCounter;
    BuildTunnelMap();
    dots_ = static_cast<uint16_t>(ProgressCounter - before);
  }
  static uint8_t Angle(int row, int column) { return TunnelMap[320 * row + column]; }
  static uint8_t Depth(int row, int column) { return TunnelMap[32000 + 320 * row + column]; }
  static uint16_t dots_;
};
uint16_t TunnelMapBuilt::dots_ = 0;

TEST_F(TunnelMapBuilt, ShowsTwentyFiveProgressDots) { EXPECT_EQ(dots_, 25); }

struct MapByte {
  int column;
  uint8_t value;
};

// Row 50 holds y = 1; U lags one pixel behind the angle.
TEST_F(TunnelMapBuilt, AngleRowFiftyLagsOnePixel) {
  const MapByte expected[] = {{0, 128}, {1, 128}, {2, 128}, {3, 128}, {158, 110},
                              {159, 96}, {160, 96}, {161, 32}, {318, 0}, {319, 0}};
  for (const MapByte& e : expected) EXPECT_EQ(Angle(50, e.column), e.value) << e.column;
}

TEST_F(TunnelMapBuilt, DepthRowFiftyIsTheLowByteOfTheInverseDistance) {
  const uint8_t start[] = {25, 25, 26, 26, 26, 26, 26, 26, 27};
  for (int c = 0; c < 9; ++c) EXPECT_EQ(Depth(50, c), start[c]) << c;
  EXPECT_EQ(Depth(50, 158), 2896 % 256);
  EXPECT_EQ(Depth(50, 159), 2896 % 256);
  EXPECT_EQ(Depth(50, 160), 2896 % 256);
  EXPECT_EQ(Depth(50, 161), 1831 % 256);
}

// Row 100's angles replace the start of the depth plane; the first pixel pair
// lands at both ends of the buffer.
TEST_F(TunnelMapBuilt, OverlapsEndWithTheLaterEntries) {
  const MapByte expected[] = {{32000, 106}, {32001, 106}, {32002, 106}, {32003, 105}, {32004, 105},
                              {64000, 21},  {64001, 21},  {64002, 22},  {64003, 22},  {64004, 22},
                              {65535, 234}, {31999, 22}};
  for (const MapByte& e : expected) EXPECT_EQ(TunnelMap[e.column], e.value) << "offset " << e.column;
  for (int o = 64319; o < 65535; ++o) ASSERT_EQ(TunnelMap[o], 0xEE) << o;
}

// The plain build: the angle and depth formulas as written, with cos, sin
// and the running angle, one entry after the other.
std::vector<uint8_t> ReferenceTunnelMap() {
  std::vector<uint8_t> result(65536, 0xEE);
  uint8_t* map = result.data();
  double theta = 0.0;
  long v = 0;
  for (int y = -100; y <= 100; ++y) {
    for (int x = -160; x <= 159; ++x) {
      long u = static_cast<long>(std::trunc(theta * 128.0 / std::numbers::pi));
      if (x != 0) {
        theta = std::atan(static_cast<double>(y) / x);
        if (x < 0) theta -= std::numbers::pi;
        v = static_cast<long>(std::trunc(std::cos(theta) * 4096.0 / x));
      } else if (y != 0) {
        v = static_cast<long>(std::trunc(std::sin(theta) * 4096.0 / y));
      }
      int d = (((y + 100) / 2) * 320 + x + 159) & 0xFFFF;
      map[d] = static_cast<uint8_t>(u & 0xFF);
      map[(d + 32000) & 0xFFFF] = static_cast<uint8_t>(v & 0xFF);
    }
  }
  return result;
}

TEST_F(TunnelMapBuilt, MatchesThePlainBuild) {
  EXPECT_EQ(Snapshot(TunnelMap, kImageBufferBytes), ReferenceTunnelMap());
}

struct EntryCase {
  int16_t x, y;
  uint16_t angleOffset, depthOffset;
};

// d = ((y + 100) div 2) * 320 + x + 159, wrapping; V 32000 further, wrapping.
TEST(PutTunnelEntry, StoresAtTheScanPosition) {
  const EntryCase cases[] = {
      {-160, -100, 65535, 31999},  // d = -1
      {-159, -99, 0, 32000},
      {0, 0, 50 * 320 + 159, 32000 + 50 * 320 + 159},
      {159, 100, 32318, 64318},
      {-160, 100, 31999, 63999},
      {100, 67, 83 * 320 + 259, static_cast<uint16_t>(32000 + 83 * 320 + 259)},
  };
  for (const EntryCase& c : cases) {
    std::memset(TunnelMap, 0, kImageBufferBytes);
    TunnelScanX = c.x;
    TunnelScanY = c.y;
    PutTunnelEntry(0xA1, 0xB2);
    EXPECT_EQ(TunnelMap[c.angleOffset], 0xA1) << c.x << "," << c.y;
    EXPECT_EQ(TunnelMap[c.depthOffset], 0xB2) << c.x << "," << c.y;
    int written = 0;
    for (int o = 0; o < kImageBufferBytes; ++o) written += TunnelMap[o] != 0;
    EXPECT_EQ(written, 2);
  }
}

}  // namespace
