// The picture's place in windows of several shapes.
#include "platform/native/window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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

}  // namespace
