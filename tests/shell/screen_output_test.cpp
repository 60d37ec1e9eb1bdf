// The exact byte ranges of the screen operations and the register changes.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/vga.h"
#include "platform/virtual_clock_host.h"
#include "shell/screen_output.h"

namespace {

TEST(ClearBuffer, ClearsWholeWordsOnly) {
  struct Case {
    uint16_t length;
    int cleared;
  };
  const Case cases[] = {{65535, 65532}, {64000, 64000}, {3, 0}, {0, 0}, {7, 4}};
  std::vector<uint8_t> buffer(65536);
  for (const Case& c : cases) {
    std::memset(buffer.data(), 0xAB, buffer.size());
    ClearBuffer(buffer.data(), c.length);
    for (int i = 0; i < 65536; ++i) {
      ASSERT_EQ(buffer[static_cast<size_t>(i)], i < c.cleared ? 0 : 0xAB)
          << "length " << c.length << " byte " << i;
    }
  }
}

TEST(PresentLetterbox, CopiesRowsThreeTo196Only) {
  SetVideoMode(0x13);
  std::memset(VideoMemory(), 7, 64000);
  std::vector<uint8_t> image(64000, 9);
  PresentLetterbox(image.data());
  for (int i = 0; i < 64000; ++i) {
    ASSERT_EQ(VideoMemory()[i], (i >= 960 && i < 63040) ? 9 : 7) << "byte " << i;
  }
}

TEST(CopyImage, CopiesExactly64000Bytes) {
  std::vector<uint8_t> source(65536, 5), destination(65536, 1);
  CopyImage(source.data(), destination.data());
  EXPECT_EQ(destination[63999], 5);
  EXPECT_EQ(destination[64000], 1);
}

TEST(UploadPalette, AllZerosBlackensTheDacAndLeavesMemory) {
  SetVideoMode(0x13);
  VideoMemory()[100] = 42;
  uint8_t palette[768] = {};
  UploadPalette(palette);
  for (uint8_t component : Vga.dac) ASSERT_EQ(component, 0);
  EXPECT_EQ(VideoMemory()[100], 42);
}

TEST(UploadPalette, EntryKGetsBytesThreeK) {
  uint8_t palette[768];
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i % 64);
  UploadPalette(palette);
  EXPECT_EQ(Vga.dac[3 * 5 + 0], palette[15]);
  EXPECT_EQ(Vga.dac[3 * 255 + 2], palette[767]);
}

TEST(SetScanLineRepeat, KeepsTheUpperFourBits) {
  SetVideoMode(0x13);
  const uint8_t original = Vga.crtc[9];
  SetScanLineRepeat(5);
  EXPECT_EQ(Vga.crtc[9] & 0x0F, 4);
  EXPECT_EQ(Vga.crtc[9] & 0xF0, original & 0xF0);
  EXPECT_EQ(VgaVisibleRows(), 80);
  SetScanLineRepeat(2);
  EXPECT_EQ(Vga.crtc[9], original);
  EXPECT_EQ(VgaVisibleRows(), 200);
  Vga.crtc[9] = 0xF3;
  SetScanLineRepeat(5);
  EXPECT_EQ(Vga.crtc[9], 0xF4);
}

TEST(SetSyncPolarity, WritesE3) {
  SetVideoMode(0x13);
  EXPECT_EQ(Vga.miscOutput, 0x63);
  SetSyncPolarity();
  EXPECT_EQ(Vga.miscOutput, 0xE3);
}

TEST(SetVideoMode, GraphicsModeClearsMemoryAndLoadsTheDefaultPalette) {
  std::memset(VideoMemory(), 3, 64000);
  SetVideoMode(0x13);
  EXPECT_EQ(VideoMemory()[0], 0);
  EXPECT_EQ(VideoMemory()[63999], 0);
  EXPECT_EQ(Vga.dac[0], 0);                 // entry 0 black
  EXPECT_EQ(Vga.dac[3 * 15], 63);           // entry 15 white
  EXPECT_EQ(Vga.dac[3 * 31 + 1], 63);       // last grey
}

class RetraceWait : public testing::Test {
 protected:
  void SetUp() override { SetHost(&host_); }
  void TearDown() override { SetHost(nullptr); }
  VirtualClockHost host_;
};

TEST_F(RetraceWait, ReturnsAtTheStartOfTheNextRetrace) {
  host_.SetTicking(false);
  host_.IdleUntil(kVgaFrameNanoseconds / 2);  // in the middle of a frame
  WaitRetrace();
  EXPECT_EQ(host_.Now(), kVgaFrameNanoseconds);
  WaitRetrace();
  EXPECT_EQ(host_.Now(), 2 * kVgaFrameNanoseconds);
}

TEST_F(RetraceWait, CalledDuringARetraceWaitsForTheNextOne) {
  host_.SetTicking(false);
  host_.IdleUntil(3 * kVgaFrameNanoseconds + kVgaRetraceNanoseconds / 2);
  ASSERT_TRUE(VgaRetraceActiveAt(host_.Now()));
  WaitRetrace();
  EXPECT_EQ(host_.Now(), 4 * kVgaFrameNanoseconds);
}

}  // namespace

namespace {

TEST_F(RetraceWait, ALongPauseSinceTheLastReadWaitsForTheFirstRetraceOnly) {
  host_.SetTicking(false);
  host_.IdleUntil(5 * kVgaFrameNanoseconds + kVgaFrameNanoseconds / 2);
  WaitRetrace();
  host_.IdleUntil(host_.Now() + 3 * kVgaFrameNanoseconds + kVgaFrameNanoseconds / 3);
  WaitRetrace();
  EXPECT_EQ(host_.Now(), 10 * kVgaFrameNanoseconds);
}

}  // namespace

namespace {

// A host that always wakes up `lateness` after the deadline it was given,
// as a loaded machine does; it gives up after a few waits, so that a retrace
// wait that keeps missing its edge fails instead of hanging.
class LateHost : public VirtualClockHost {
 public:
  void IdleUntil(uint64_t deadline) override {
    deadlines.push_back(deadline);
    if (deadlines.size() > 8) throw std::runtime_error("the retrace wait keeps missing its edge");
    if (deadline > Now()) VirtualClockHost::IdleUntil(deadline + lateness);  // a passed one: at once
  }
  uint64_t lateness = 0;
  std::vector<uint64_t> deadlines;
};

class LateRetraceWait : public testing::Test {
 protected:
  void SetUp() override {
    host_.SetTicking(false);
    SetHost(&host_);
  }
  void TearDown() override { SetHost(nullptr); }
  LateHost host_;
};

// A wait whose wake-up comes after the 64 us pulse (or after the next one)
// still returns at the retrace it waited for, as if the host had been on time.
TEST_F(LateRetraceWait, ReturnsAtTheRetraceItWaitedFor) {
  constexpr uint64_t F = kVgaFrameNanoseconds;
  constexpr uint64_t R = kVgaRetraceNanoseconds;
  struct Case {
    uint64_t start;    // within a stretch of frames
    uint64_t lateness;
    uint64_t retrace;  // the retrace start WaitRetrace returns at
    uint64_t end;      // the host's time then
  };
  const Case cases[] = {
      {F / 2, 100'000, F, F + 100'000},                   // between retraces, woken after the pulse
      {F / 2, 5'000'000, F, F + 5'000'000},               //   a few milliseconds late
      {F / 2, 20'000'000, F, F + 20'000'000},             //   later than a whole frame
      {F - 10'000, 100'000, F, F + 100'000},              // just before a retrace
      {3 * F + R / 2, 100'000, 4 * F, 4 * F + 100'000},   // inside a retrace: the next one
      {3 * F + R / 2, 20'000'000, 4 * F, 3 * F + R + 20'000'000},  // woken after it had passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " late " << c.lateness);
    const uint64_t base = (host_.Now() / F + 10) * F;
    host_.lateness = 0;
    host_.IdleUntil(base + c.start);
    host_.deadlines.clear();
    Vga.lastStatusSegment = 0;  // no read since long ago
    Vga.statusLateness = 0;
    host_.lateness = c.lateness;
    WaitRetrace();
    ASSERT_FALSE(host_.deadlines.empty());
    EXPECT_EQ(host_.deadlines.back(), base + c.retrace);
    EXPECT_LE(host_.deadlines.size(), 2u);
    EXPECT_EQ(host_.Now(), base + c.end);
  }
}

// Frame after frame, a late host loses no retrace: each wait returns at the
// next one, and the lateness does not add up.
TEST_F(LateRetraceWait, ConsecutiveWaitsReturnAtConsecutiveRetraces) {
  host_.IdleUntil(kVgaFrameNanoseconds / 2);
  host_.lateness = 5'000'000;
  for (uint64_t frame = 1; frame <= 5; ++frame) {
    host_.deadlines.clear();
    WaitRetrace();
    ASSERT_FALSE(host_.deadlines.empty());
    EXPECT_EQ(host_.deadlines.back(), frame * kVgaFrameNanoseconds) << "wait " << frame;
    EXPECT_EQ(host_.Now(), frame * kVgaFrameNanoseconds + host_.lateness);
  }
}

}  // namespace
