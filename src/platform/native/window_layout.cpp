// Placing the 4:3 monitor frame and its active lines in a window.
#include "platform/native/window_layout.h"

#include <algorithm>

#include "platform/vga_picture.h"

// The widest 4:3 rectangle that fits, centred; the active rows as the
// monitor places them inside it.
WindowLayout LayoutPictureInWindow(int windowWidth, int windowHeight, uint8_t miscOutput) {
  int width = std::min(windowWidth, windowHeight * 4 / 3);
  int height = width * 3 / 4;
  PixelRect frame = {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
  VgaActiveRows rows = VgaActiveRowsIn(miscOutput, height);
  PixelRect lines = {frame.x, frame.y + rows.top, frame.width, rows.height};
  return {frame, lines};
}
