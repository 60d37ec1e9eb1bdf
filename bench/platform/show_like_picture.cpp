// The benchmarks' stand-in for a frame of the show.
#include "show_like_picture.h"

#include <cmath>
#include <cstdint>

// Ramp palette, smooth shapes and a little noise in video memory.
void FillShowLikePicture(int phase) {
  if (Vga.mode != 0x13) VgaSetMode(0x13);
  Vga.miscOutput = 0xE3;
  Vga.crtc[9] = 0x41;  // two scan lines per row
  for (int i = 0; i < 256; ++i) {
    Vga.dac[3 * i] = static_cast<uint8_t>(i >> 2);
    Vga.dac[3 * i + 1] = static_cast<uint8_t>((i * i) >> 10);
    Vga.dac[3 * i + 2] = static_cast<uint8_t>(63 - (i >> 2));
  }
  uint32_t noise = 12345u + static_cast<uint32_t>(phase);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      noise = noise * 1103515245u + 12345u;
      double shape = 64.0 * std::sin((x + phase) / 23.0) * std::cos((y - phase) / 17.0) +
                     48.0 * std::sin(std::hypot(x - 160, y - 100) / 9.0 - phase / 5.0);
      int value = 128 + static_cast<int>(shape) + static_cast<int>((noise >> 28) & 7u);
      Vga.memory[320 * y + x] = static_cast<uint8_t>(value);
    }
  }
  VgaTouch();
}
