// Where the VGA's picture goes in a window of any size, and how it is
// scaled there.
//
// The monitor's 4:3 frame is as large as fits, centred (black bars beside or
// above it), and in it the rows that the 400 scan lines cover (black bands
// above and below when the sync polarities announce 480 lines).
//
// Scaling modes:
//  - nearest: the 320x400 scan lines straight to that size with nearest
//    neighbour; at most sizes picture columns come out 3 or 4 (or 4 or 5)
//    screen pixels wide.
//  - sharp: first a whole-number enlargement with nearest neighbour to at
//    least that size (`prescale`), then a smooth (linear) reduction to it:
//    every column equally wide, blended over at most one screen pixel.
//  - integer: the largest whole multiple k of the 320x240 frame that fits,
//    black around it: every column k screen pixels wide; with the show's
//    480-line timing every 200-row pixel row k tall. A window smaller than
//    320x240 falls back to sharp.
//
//   WindowLayout layout = LayoutPictureInWindow(w, h, Vga.miscOutput, PictureScaling::kSharp);
//   // enlarge to layout.prescaleWidth x layout.prescaleHeight, then copy into
//   // layout.lines, clipped to layout.frame
#pragma once

#include <cstdint>

enum class PictureScaling {
  kSharp,
  kNearest,
  kInteger,
};

struct PixelRect {
  int x;
  int y;
  int width;
  int height;
};

struct WindowLayout {
  PixelRect frame;  // the monitor frame (4:3 except for integer scaling)
  PixelRect lines;  // the 400 scan lines (may reach past the frame for 350 lines)
  PictureScaling scaling;  // the mode in effect (integer may fall back to sharp)
  int prescaleWidth;   // sharp: the enlarged texture (whole multiples of 320 x 400)
  int prescaleHeight;
  int scale;  // integer: the multiple k
};

WindowLayout LayoutPictureInWindow(int windowWidth, int windowHeight, uint8_t miscOutput,
                                   PictureScaling scaling = PictureScaling::kNearest);

// The width and height of the picture that a screenshot saves: the monitor's
// 4:3 frame at the smallest multiple of 320x240 from 1280x960 up in which
// every column and every scan line is a whole number of pixels (1600x1200
// for 400 lines, 1280x960 for 480; 1280x960 where none is near).
void ScreenshotSize(uint8_t miscOutput, int* width, int* height);
