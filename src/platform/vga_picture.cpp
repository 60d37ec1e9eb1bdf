// The VGA's picture as RGB pixels, for hosts that show or record it.
#include "platform/vga_picture.h"

#include <cstring>

namespace {

constexpr uint32_t kBlack = 0;

// Scratch scan lines for VgaRenderFrame callers that pass none.
uint32_t frameScanLines[kVgaScanLines * kVgaColumns];

}  // namespace

// DAC entries to 0x00RRGGBB through the 6-to-8-bit expansion.
void VgaPaletteRgb(const VgaState& vga, uint32_t out[256]) {
  for (int i = 0; i < 256; ++i) {
    uint32_t red = DacTo8Bit(vga.dac[3 * i]);
    uint32_t green = DacTo8Bit(vga.dac[3 * i + 1]);
    uint32_t blue = DacTo8Bit(vga.dac[3 * i + 2]);
    out[i] = (red << 16) | (green << 8) | blue;
  }
}

// Converts each visible pixel row once and repeats it over its scan lines.
void VgaRenderScanLines(const VgaState& vga, uint32_t* out) {
  if (vga.mode != 0x13) {
    std::memset(out, 0, sizeof(uint32_t) * kVgaScanLines * kVgaColumns);
    return;
  }
  uint32_t palette[256];
  VgaPaletteRgb(vga, palette);
  const int linesPerRow = (vga.crtc[9] & 0x1F) + 1;
  int convertedRow = -1;
  for (int line = 0; line < kVgaScanLines; ++line) {
    uint32_t* target = out + line * kVgaColumns;
    int row = line / linesPerRow;
    if (row == convertedRow) {
      std::memcpy(target, target - kVgaColumns, sizeof(uint32_t) * kVgaColumns);
      continue;
    }
    convertedRow = row;
    const int rowStart = row * kVgaColumns;
    for (int x = 0; x < kVgaColumns; ++x) {
      int offset = rowStart + x;
      target[x] = palette[offset < 65536 ? vga.memory[offset] : 0];
    }
  }
}

// Sync polarities to the frame height a monitor sizes the picture for.
int VgaMonitorLines(uint8_t miscOutput) {
  switch (miscOutput & 0xC0) {
    case 0xC0: return 480;
    case 0x80: return 350;
    default: return 400;
  }
}

// The 400 lines take 400/N of the frame's height, centred.
VgaActiveRows VgaActiveRowsIn(uint8_t miscOutput, int frameHeight) {
  int monitorLines = VgaMonitorLines(miscOutput);
  int height = frameHeight * kVgaScanLines / monitorLines;
  // Floor halving (C++20 shifts are arithmetic): an odd leftover puts the
  // extra row in the lower band, also when the lines overflow the frame.
  return {(frameHeight - height) >> 1, height};
}

// Nearest neighbour: output column x shows picture column x * 320 / width,
// output row y shows scan line (y - top) * 400 / height of the active rows.
void VgaRenderFrame(const VgaState& vga, int width, int height, uint8_t* rgb,
                    const uint32_t* scanLines) {
  if (scanLines == nullptr) {
    VgaRenderScanLines(vga, frameScanLines);
    scanLines = frameScanLines;
  }
  VgaActiveRows active = VgaActiveRowsIn(vga.miscOutput, height);
  const size_t rowBytes = 3 * static_cast<size_t>(width);
  // The picture column of each output column, computed once per frame.
  static uint16_t sourceColumn[kVgaColumns * 16];
  const int columns = width < kVgaColumns * 16 ? width : kVgaColumns * 16;
  for (int x = 0; x < columns; ++x) {
    sourceColumn[x] = static_cast<uint16_t>(static_cast<int64_t>(x) * kVgaColumns / width);
  }
  int previousLine = -1;
  for (int y = 0; y < height; ++y) {
    uint8_t* target = rgb + rowBytes * static_cast<size_t>(y);
    int inside = y - active.top;
    if (inside < 0 || inside >= active.height) {
      std::memset(target, static_cast<int>(kBlack), rowBytes);
      previousLine = -1;
      continue;
    }
    int line = static_cast<int>(static_cast<int64_t>(inside) * kVgaScanLines / active.height);
    if (line == previousLine) {
      std::memcpy(target, target - rowBytes, rowBytes);
      continue;
    }
    previousLine = line;
    const uint32_t* source = scanLines + line * kVgaColumns;
    for (int x = 0; x < columns; ++x) {
      uint32_t colour = source[sourceColumn[x]];
      target[3 * x] = static_cast<uint8_t>(colour >> 16);
      target[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
      target[3 * x + 2] = static_cast<uint8_t>(colour);
    }
  }
}
