// What a VGA monitor shows of the emulated adapter, as RGB pixels: the 400
// scan lines of the 320-column picture (CRTC register 9 repeats each pixel
// row over n lines), and where the monitor places those lines in its 4:3
// frame (the Miscellaneous Output's sync polarities tell it how many lines
// to expect). The native window and the capture both show this.
//
//   uint32_t lines[kVgaScanLines * kVgaColumns];
//   VgaRenderScanLines(Vga, lines);                       // 0x00RRGGBB
//   VgaActiveRows rows = VgaActiveRowsIn(Vga.miscOutput, frameHeight);
//   // the 400 lines fill rows.top .. rows.top + rows.height - 1 of the frame
//
//   std::vector<uint8_t> rgb(3 * 640 * 480);
//   VgaRenderFrame(Vga, 640, 480, rgb.data());            // whole 4:3 frame, RGB24
#pragma once

#include <cstdint>

#include "platform/vga.h"

inline constexpr int kVgaColumns = 320;
inline constexpr int kVgaScanLines = 400;

// A 6-bit DAC intensity as an 8-bit one by bit replication, (v << 2) | (v >> 4):
// 0 stays 0, 63 becomes 255, and every step is as even as 8 bits allow.
constexpr uint8_t DacTo8Bit(uint8_t value) {
  uint8_t v = static_cast<uint8_t>(value & 0x3F);
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The 256 DAC entries as 0x00RRGGBB.
void VgaPaletteRgb(const VgaState& vga, uint32_t out[256]);

// The 400 scan lines, 320 pixels each, as 0x00RRGGBB: line L shows pixel row
// L / n (n = scan lines per row). Rows past the 64 KiB that the processor
// reaches show index 0, as the never-written plane memory does. In text mode
// (mode 3) every line is black: this picture has no text renderer.
void VgaRenderScanLines(const VgaState& vga, uint32_t* out);

// Lines the monitor expects for the sync polarities in Miscellaneous Output
// bits 6 and 7: 400 for 0x40 (the mode's own 0x63), 480 for 0xC0 (0xE3), 350
// for 0x80; the reserved 0x00 is taken as 400.
int VgaMonitorLines(uint8_t miscOutput);

// The rows of a frame `frameHeight` pixels tall that the 400 lines cover,
// centred; rows outside are black. May extend past the frame (350 lines).
struct VgaActiveRows {
  int top;
  int height;
};
VgaActiveRows VgaActiveRowsIn(uint8_t miscOutput, int frameHeight);

// The whole monitor frame at width x height (meant for 4:3 sizes, at most
// 5120 pixels wide) as RGB24, nearest neighbour from the scan lines, black
// outside the active rows.
// `scanLines` may pass an already rendered VgaRenderScanLines result.
void VgaRenderFrame(const VgaState& vga, int width, int height, uint8_t* rgb,
                    const uint32_t* scanLines = nullptr);
