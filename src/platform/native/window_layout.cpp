// Placing the monitor frame and its active lines in a window.
#include "platform/native/window_layout.h"

#include <algorithm>

#include "platform/vga_picture.h"

namespace {

// The widest 4:3 rectangle that fits, centred; the active rows as the
// monitor places them inside it.
WindowLayout FourByThree(int windowWidth, int windowHeight, uint8_t miscOutput, PictureScaling scaling) {
  int width = std::min(windowWidth, windowHeight * 4 / 3);
  int height = width * 3 / 4;
  PixelRect frame = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  VgaActiveRows rows = VgaActiveRowsIn(miscOutput, height);
  PixelRect lines = {frame.x, frame.y + rows.top, frame.width, rows.height};
  WindowLayout layout = {frame, lines, scaling, 0, 0, 0};
  if (scaling == PictureScaling::kSharp) {
    // Whole multiples at least as large as the target, so the smooth step
    // only ever reduces (by less than half).
    int columns = std::max(1, (lines.width + kVgaColumns - 1) / kVgaColumns);
    int scanLines = std::max(1, (lines.height + kVgaScanLines - 1) / kVgaScanLines);
    layout.prescaleWidth = kVgaColumns * columns;
    layout.prescaleHeight = kVgaScanLines * scanLines;
  }
  return layout;
}

}  // namespace

WindowLayout LayoutPictureInWindow(int windowWidth, int windowHeight, uint8_t miscOutput,
                                   PictureScaling scaling) {
  if (scaling != PictureScaling::kInteger) {
    return FourByThree(windowWidth, windowHeight, miscOutput, scaling);
  }
  // The largest whole multiple of the 320x240 monitor frame.
  int scale = std::min(windowWidth / 320, windowHeight / 240);
  if (scale < 1) return FourByThree(windowWidth, windowHeight, miscOutput, PictureScaling::kSharp);
  PixelRect frame = {(windowWidth - 320 * scale) / 2, (windowHeight - 240 * scale) / 2, 320 * scale,
                     240 * scale};
  VgaActiveRows rows = VgaActiveRowsIn(miscOutput, frame.height);
  PixelRect lines = {frame.x, frame.y + rows.top, frame.width, rows.height};
  return {frame, lines, PictureScaling::kInteger, 0, 0, scale};
}

void ScreenshotSize(uint8_t miscOutput, int* width, int* height) {
  const int monitorLines = VgaMonitorLines(miscOutput);
  int scale = 4;
  for (int candidate = 4; candidate <= 8; ++candidate) {
    // 240 * candidate rows for `monitorLines` lines, 320 * candidate for 320 columns.
    if ((240 * candidate) % monitorLines == 0) {
      scale = candidate;
      break;
    }
  }
  *width = 320 * scale;
  *height = 240 * scale;
}
