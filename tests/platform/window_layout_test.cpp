// The picture's place in windows of several shapes.
#include "platform/native/window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks where the picture lands in a window. The frame is a centred 4:3 rectangle, and the lines
// rectangle inside it is what the scan lines cover: the full height for 400-line sync, with bands
// above and below for 480-line sync. Later tests pick a scaling kind and check the whole multiple,
// the enlarged size before the final scaling, or the screenshot size. ExpectRect does the
// comparing, labelled with the rectangle or window concerned.
struct LayoutCase {
  int windowWidth;
  int windowHeight;
  uint8_t misc;
  PixelRect frame;
  PixelRect lines;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.windowWidth << "x" << c.windowHeight << ", misc " << int{c.misc};
}

class WindowLayoutCases : public testing::TestWithParam<LayoutCase> {};

void ExpectRect(const PixelRect& actual, const PixelRect& expected, const char* what) {
  EXPECT_EQ(actual.x, expected.x) << what;
  EXPECT_EQ(actual.y, expected.y) << what;
  EXPECT_EQ(actual.width, expected.width) << what;
  EXPECT_EQ(actual.height, expected.height) << what;
}

TEST_P(WindowLayoutCases, FrameIsTheLargestCentredFourByThree) {
  const LayoutCase& c = GetParam();
  WindowLayout layout = LayoutPictureInWindow(c.windowWidth, c.windowHeight, c.misc);
  ExpectRect(layout.frame, c.frame, "frame");
  ExpectRect(layout.lines, c.lines, "lines");
}

// In the wide window the height decides: 1080 * 4 / 3 = 1440, leaving (1920 - 1440) / 2 = 240 on
// each side. The lines are then 1080 * 400 / 480 = 900 high and begin 90 down.
INSTANTIATE_TEST_SUITE_P(
    Window, WindowLayoutCases,
    testing::Values(
        // The default window: bands of 60 above and below for 480-line sync.
        LayoutCase{960, 720, 0xE3, {0, 0, 960, 720}, {0, 60, 960, 600}},
        LayoutCase{960, 720, 0x63, {0, 0, 960, 720}, {0, 0, 960, 720}},
        // Wide: bars left and right.
        LayoutCase{1920, 1080, 0xE3, {240, 0, 1440, 1080}, {240, 90, 1440, 900}},
        // Tall: bars above and below the frame.
        LayoutCase{800, 1000, 0x63, {0, 200, 800, 600}, {0, 200, 800, 600}}),
    [](const auto& param) {
      return std::to_string(param.param.windowWidth) + "x" +
             std::to_string(param.param.windowHeight) + "Misc" + std::to_string(param.param.misc);
    });

// Each mode at several window sizes: where the picture goes, and the sizes
// that make every column the same width.
TEST(WindowLayoutScaling, IntegerTakesTheLargestWholeMultipleAndCentresIt) {
  struct Case {
    int width, height;
    uint8_t misc;
    int scale;
    PixelRect frame, lines;
  };
  // The scale is the largest n for which 320n by 240n fits. In 1001x751 that is 3, giving 960x720;
  // the odd remainders 41 and 31 halve down to 20 and 15. 639x479 is one pixel short of 2 both
  // ways, so it stays at 1.
  const Case cases[] = {
      {1001, 751, 0xE3, 3, {20, 15, 960, 720}, {20, 75, 960, 600}},
      {1920, 1080, 0xE3, 4, {320, 60, 1280, 960}, {320, 140, 1280, 800}},
      {640, 1000, 0x63, 2, {0, 260, 640, 480}, {0, 260, 640, 480}},
      {639, 479, 0xE3, 1, {159, 119, 320, 240}, {159, 139, 320, 200}},
  };
  for (const Case& c : cases) {
    WindowLayout layout = LayoutPictureInWindow(c.width, c.height, c.misc, PictureScaling::kInteger);
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(layout.scaling, PictureScaling::kInteger) << what;
    EXPECT_EQ(layout.scale, c.scale) << what;
    ExpectRect(layout.frame, c.frame, what.c_str());
    ExpectRect(layout.lines, c.lines, what.c_str());
    EXPECT_EQ(layout.lines.width % 320, 0) << what;
  }
  // Smaller than one multiple: sharp instead.
  EXPECT_EQ(LayoutPictureInWindow(319, 600, 0xE3, PictureScaling::kInteger).scaling, PictureScaling::kSharp);
}

TEST(WindowLayoutScaling, SharpEnlargesByWholeMultiplesToAtLeastTheTargetSize) {
  struct Case {
    int width, height;
    uint8_t misc;
    int prescaleWidth, prescaleHeight;
  };
  // Each side rounds up to a multiple of 320 columns or 400 lines. For lines of 1440x1080, 4.5
  // becomes 5 and 2.7 becomes 3, hence 1600x1200; an exact fit such as 960 is not raised further.
  const Case cases[] = {
      {1001, 751, 0xE3, 1280, 800},   // lines 1001x625: 4 x 320, 2 x 400
      {960, 720, 0xE3, 960, 800},     // lines 960x600: exactly 3 x 320
      {1920, 1080, 0x63, 1600, 1200}, // lines 1440x1080
      {320, 240, 0xE3, 320, 400},
  };
  for (const Case& c : cases) {
    WindowLayout sharp = LayoutPictureInWindow(c.width, c.height, c.misc, PictureScaling::kSharp);
    WindowLayout nearest = LayoutPictureInWindow(c.width, c.height, c.misc, PictureScaling::kNearest);
    std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    ExpectRect(sharp.lines, nearest.lines, what.c_str());  // same place, other filtering
    EXPECT_EQ(sharp.prescaleWidth, c.prescaleWidth) << what;
    EXPECT_EQ(sharp.prescaleHeight, c.prescaleHeight) << what;
    EXPECT_GE(sharp.prescaleWidth, sharp.lines.width) << what;
    // One multiple less would be too narrow, so the width is the smallest that suffices.
    EXPECT_LT(sharp.prescaleWidth - 320, sharp.lines.width) << what;
  }
}

TEST(WindowLayoutScaling, ScreenshotsAreWholeMultiplesOfEveryColumnAndScanLine) {
  struct Case {
    uint8_t misc;
    int width, height;
  };
  // For 0xE3, 960 rows leave 800 for the lines, two per scan line, and 1280 is four per column.
  // For 0x63 all 1200 rows hold lines, three each, with five pixels per column.
  for (Case c : {Case{0xE3, 1280, 960}, Case{0x63, 1600, 1200}, Case{0xA3, 1280, 960}}) {
    int width = 0;
    int height = 0;
    ScreenshotSize(c.misc, &width, &height);
    EXPECT_EQ(width, c.width) << int{c.misc};
    EXPECT_EQ(height, c.height) << int{c.misc};
  }
}

}  // namespace
