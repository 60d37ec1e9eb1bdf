// What the monitor shows of the VGA state: colours, scan-line repeat, bands.
#include "platform/vga_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Mode 13h with DAC entry i = (i & 63, (i >> 2) & 63, 63 - (i & 63)) and
// pixel (x, y) = (x + 7 * y) & 255, so every row differs from its neighbours.
void FillTestState() {
  // The mode set comes first because it puts its own register values in place; tests that want
  // another sync or line repeat write it after this function.
  VgaSetMode(0x13);
  for (int i = 0; i < 256; ++i) {
    Vga.dac[3 * i] = static_cast<uint8_t>(i & 63);
    Vga.dac[3 * i + 1] = static_cast<uint8_t>((i >> 2) & 63);
    Vga.dac[3 * i + 2] = static_cast<uint8_t>(63 - (i & 63));
  }
  // 65,536 bytes are 204 full rows of 320 and 256 pixels of row 204, so the last row is partial.
  // The cast keeps the low eight bits of the pattern.
  for (int offset = 0; offset < 65536; ++offset) {
    Vga.memory[offset] = static_cast<uint8_t>((offset % 320) + 7 * (offset / 320));
  }
}

// Works the colour out from the palette formula instead of reading Vga.dac, packed as red, green,
// blue from the high byte down.
uint32_t ExpectedColour(int index) {
  return (static_cast<uint32_t>(DacTo8Bit(static_cast<uint8_t>(index & 63))) << 16) |
         (static_cast<uint32_t>(DacTo8Bit(static_cast<uint8_t>((index >> 2) & 63))) << 8) |
         DacTo8Bit(static_cast<uint8_t>(63 - (index & 63)));
}

// Reads three bytes per pixel from rows without padding and packs them like ExpectedColour, so the
// two compare directly.
uint32_t PixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
  const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) +
                                       static_cast<size_t>(x));
  return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

TEST(DacTo8Bit, ReplicatesTheTopBitsAndIgnoresTheUpperTwo) {
  EXPECT_EQ(DacTo8Bit(0), 0);
  // Six bits become eight by shifting left two and filling the gap with the top two bits: 16 gives
  // 64 + 1 = 65, 32 gives 128 + 2 = 130, and 63 reaches the full 255.
  EXPECT_EQ(DacTo8Bit(1), 4);
  EXPECT_EQ(DacTo8Bit(16), 65);
  EXPECT_EQ(DacTo8Bit(32), 130);
  EXPECT_EQ(DacTo8Bit(63), 255);
  EXPECT_EQ(DacTo8Bit(0xC0 | 63), 255);
  // Strict growth means all 64 levels stay distinct.
  for (int v = 1; v < 64; ++v) EXPECT_GT(DacTo8Bit(static_cast<uint8_t>(v)), DacTo8Bit(static_cast<uint8_t>(v - 1)));
}

// (CRTC 9 value, lines per row): the mode's 0x41, the tunnel scene's 5 with
// bits 4-7 kept, and one line per row.
class ScanLineRepeat : public testing::TestWithParam<std::pair<uint8_t, int>> {};

TEST_P(ScanLineRepeat, EachLineShowsRowLineDivN) {
  FillTestState();
  // The low bits hold the lines per row less one: 0x41 gives 2, 0x44 gives 5 and 0x40 gives 1.
  Vga.crtc[9] = GetParam().first;
  const int n = GetParam().second;
  // Static keeps this large buffer off the stack.
  static uint32_t lines[kVgaScanLines * kVgaColumns];
  VgaRenderScanLines(Vga, lines);
  // The pairs 4 and 5, 9 and 10, 199 and 200 lie on both sides of a row change for five lines per
  // row, where an off-by-one would show.
  for (int line : {0, 1, 2, 4, 5, 9, 10, 199, 200, 398, 399}) {
    int row = line / n;
    for (int x : {0, 1, 160, 319}) {
      int offset = 320 * row + x;
      uint32_t expected = ExpectedColour(offset < 65536 ? Vga.memory[offset] : 0);
      EXPECT_EQ(lines[line * kVgaColumns + x], expected) << "line " << line << " x " << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Vga, ScanLineRepeat,
                         testing::Values(std::make_pair(uint8_t{0x41}, 2),
                                         std::make_pair(uint8_t{0x44}, 5),
                                         std::make_pair(uint8_t{0x40}, 1)),
                         [](const auto& param) { return "Lines" + std::to_string(param.param.second); });

TEST(VgaRenderScanLines, RowsBeyondTheProcessorsWindowShowIndexZero) {
  FillTestState();
  Vga.crtc[9] = 0x40;  // 400 rows: rows 205 and later lie past 64 KiB
  static uint32_t lines[kVgaScanLines * kVgaColumns];
  VgaRenderScanLines(Vga, lines);
  // 204 * 320 + 255 is 65,535, the last byte in reach; the next pixel falls back to index 0. That
  // entry is full blue in the test palette, so it cannot be mistaken for black.
  EXPECT_EQ(lines[204 * kVgaColumns + 255], ExpectedColour(Vga.memory[65535]));
  EXPECT_EQ(lines[204 * kVgaColumns + 256], ExpectedColour(0));
  EXPECT_EQ(lines[300 * kVgaColumns + 10], ExpectedColour(0));
}

TEST(VgaRenderScanLines, TextModeShowsNothing) {
  FillTestState();
  VgaSetMode(3);
  Vga.memory[0] = 9;
  static uint32_t lines[kVgaScanLines * kVgaColumns];
  // Static storage starts at zero, so this nonzero mark is what proves that the call writes black
  // instead of leaving the buffer alone.
  lines[0] = 0x123456;
  VgaRenderScanLines(Vga, lines);
  for (int i : {0, 1000, kVgaScanLines * kVgaColumns - 1}) EXPECT_EQ(lines[i], 0u);
}

// (Misc Output, frame height, top, height).
struct ActiveCase {
  uint8_t misc;
  int frameHeight;
  int top;
  int height;
};
void PrintTo(const ActiveCase& c, std::ostream* out) {
  *out << "misc " << int{c.misc} << ", frame height " << c.frameHeight;
}
class ActiveRows : public testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveRows, LinesAreSizedForTheAnnouncedFrame) {
  VgaActiveRows rows = VgaActiveRowsIn(GetParam().misc, GetParam().frameHeight);
  EXPECT_EQ(rows.top, GetParam().top);
  EXPECT_EQ(rows.height, GetParam().height);
}

// The top two bits of Misc Output, the sync polarities, announce the frame's line count: 400 for
// 0x63, 480 for 0xE3, 350 for 0xA3. The height is 400 * frame height / that count, centred: 0xE3
// at 720 gives 600 with 60 above. For 0xA3 at 350 the 400 lines exceed the frame, so the top is
// -25.
INSTANTIATE_TEST_SUITE_P(
    Vga, ActiveRows,
    testing::Values(ActiveCase{0x63, 480, 0, 400 * 480 / 400}, ActiveCase{0xE3, 480, 40, 400},
                    ActiveCase{0xE3, 240, 20, 200}, ActiveCase{0xE3, 720, 60, 600},
                    ActiveCase{0x63, 240, 0, 240}, ActiveCase{0xA3, 350, -25, 400},
                    ActiveCase{0x23, 480, 0, 480}),
    [](const auto& param) {
      return "Misc" + std::to_string(param.param.misc) + "Height" +
             std::to_string(param.param.frameHeight);
    });

TEST(VgaRenderFrame, NegativeSyncGivesSquarePixelsBetweenBlackBands) {
  FillTestState();
  Vga.miscOutput = 0xE3;
  std::vector<uint8_t> rgb(3 * 640 * 480);
  VgaRenderFrame(Vga, 640, 480, rgb.data());
  // The picture fills rows 40 to 439, so 39 and 440 are the band rows touching it. Index 0 is blue
  // here, so zero can only be band black.
  for (int y : {0, 39, 440, 479}) EXPECT_EQ(PixelAt(rgb, 640, 300, y), 0u) << y;
  // Pixel (x, y) of the picture covers output pixels 2x..2x+1, 40+2y..41+2y.
  for (int row : {0, 1, 100, 199}) {
    for (int x : {0, 1, 319}) {
      uint32_t expected = ExpectedColour(Vga.memory[320 * row + x]);
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          EXPECT_EQ(PixelAt(rgb, 640, 2 * x + dx, 40 + 2 * row + dy), expected)
              << "row " << row << " x " << x;
        }
      }
    }
  }
}

TEST(VgaRenderFrame, ModeOwnSyncStretchesTheLinesOverTheWholeFrame) {
  FillTestState();  // 0x63 after the mode set
  std::vector<uint8_t> rgb(3 * 320 * 240);
  VgaRenderFrame(Vga, 320, 240, rgb.data());
  for (int y : {0, 1, 2, 120, 239}) {
    int row = (y * 400 / 240) / 2;
    EXPECT_EQ(PixelAt(rgb, 320, 17, y), ExpectedColour(Vga.memory[320 * row + 17])) << y;
  }
}

TEST(VgaRenderFrame, FiveLinesPerRowShowOnlyTheFirstEightyRows) {
  FillTestState();
  Vga.miscOutput = 0xE3;
  Vga.crtc[9] = 0x44;
  std::vector<uint8_t> rgb(3 * 640 * 480);
  VgaRenderFrame(Vga, 640, 480, rgb.data());
  // Row r covers output rows 40 + 5r .. 44 + 5r at scale 2.
  EXPECT_EQ(PixelAt(rgb, 640, 0, 40), ExpectedColour(Vga.memory[0]));
  EXPECT_EQ(PixelAt(rgb, 640, 0, 44), ExpectedColour(Vga.memory[0]));
  EXPECT_EQ(PixelAt(rgb, 640, 0, 45), ExpectedColour(Vga.memory[320]));
  EXPECT_EQ(PixelAt(rgb, 640, 0, 439), ExpectedColour(Vga.memory[320 * 79]));
}

}  // namespace
