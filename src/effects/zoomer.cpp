// The zoomer: 8-bit fixed-point steps through ScreenBuffer.
#include "effects/zoomer.h"

#include "platform/vga.h"
#include "shell/shared_buffers.h"

namespace {
constexpr int kFirstRow = 4;
constexpr int kRows = 192;
constexpr int kWidth = 320;
}  // namespace

// The window starts (200z/512) rows and (320z/512) columns before pixel
// (160, 103); fx and fy are cleared once per call, not per row.
void DrawZoom(uint16_t z) {
  const auto rowsBack = static_cast<uint16_t>((200u * z) / 512u);
  const auto columnsBack = static_cast<uint16_t>((320u * z) / 512u);
  auto rowStart = static_cast<uint16_t>(33120u - 320u * rowsBack - columnsBack);
  uint16_t fx = 0;
  uint16_t fy = 0;
  uint8_t* screen = VideoMemory() + kWidth * kFirstRow;
  for (int row = 0; row < kRows; ++row) {
    uint16_t p = rowStart;
    for (int x = 0; x < kWidth; ++x) {
      screen[x] = ScreenBuffer[p];
      fx = static_cast<uint16_t>(fx + z);
      if (fx >= 256) {
        fx = static_cast<uint16_t>(fx - 256);
        p = static_cast<uint16_t>(p + 1);
      }
    }
    fy = static_cast<uint16_t>(fy + z);
    if (fy >= 256) {
      fy = static_cast<uint16_t>(fy - 256);
      rowStart = static_cast<uint16_t>(rowStart + 320);
    }
    screen += kWidth;
  }
  VgaTouch();
}
