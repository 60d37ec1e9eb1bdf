// Where the VGA's picture goes in a window of any size: the monitor's 4:3
// frame as large as fits, centred (black bars beside or above it), and in it
// the rows that the 400 scan lines cover (black bands above and below when
// the sync polarities announce 480 lines).
//
//   WindowLayout layout = LayoutPictureInWindow(windowWidth, windowHeight, Vga.miscOutput);
//   // copy the 320x400 scan lines into layout.lines, clipped to layout.frame
#pragma once

#include <cstdint>

struct PixelRect {
  int x;
  int y;
  int width;
  int height;
};

struct WindowLayout {
  PixelRect frame;  // the 4:3 monitor frame
  PixelRect lines;  // the 400 scan lines (may reach past the frame for 350 lines)
};

WindowLayout LayoutPictureInWindow(int windowWidth, int windowHeight, uint8_t miscOutput);
