// Image panels of the contact sheet.
#include "image_panels.h"

namespace {

// A 6-bit DAC component as an 8-bit value.
uint8_t Dac(int component) { return static_cast<uint8_t>(component * 255 / 63); }

// One image pixel as a scale x scale square.
void FillScaled(RgbCanvas& canvas, int x, int y, int scale, Rgb colour) {
  canvas.FillRect(x, y, scale, scale, colour);
}

}  // namespace

// Picture entries 0-63 of the third scene: red i, blue i / 2.
Rgb RedVioletEntry(int entry) { return {Dac(entry), 0, Dac(entry / 2)}; }

// Picture entries 0-63 of the mask scene: red i / 2, blue i.
Rgb BlueVioletEntry(int entry) { return {Dac(entry / 2), 0, Dac(entry)}; }

// The image tiled and enlarged with a grey ramp.
void DrawLevels(RgbCanvas& canvas, int x, int y, const ImageLevels& levels, int scale, int tiles) {
  for (int ty = 0; ty < tiles; ++ty) {
    for (int tx = 0; tx < tiles; ++tx) {
      for (int py = 0; py < kImageSide; ++py) {
        for (int px = 0; px < kImageSide; ++px) {
          const auto grey = static_cast<uint8_t>(levels[static_cast<size_t>(py * kImageSide + px)] * 17);
          FillScaled(canvas, x + ((tx * kImageSide) + px) * scale, y + ((ty * kImageSide) + py) * scale, scale,
                     {grey, grey, grey});
        }
      }
    }
  }
}

// The stretched 320 x 200 backdrop in a scene's palette.
void DrawBackdrop(RgbCanvas& canvas, int x, int y, const unsigned char* packed, int scale, PaletteFunction palette) {
  for (int row = 0; row < 100; ++row) {
    for (int j = 0; j < 64; ++j) {
      const unsigned char byte = packed[row * 64 + j];
      const int a = (byte >> 4) * 4, b = (byte & 15) * 4;
      const int pixels[5] = {a, a, (a + b) / 2, b, b};
      for (int k = 0; k < 5; ++k) {
        for (int copy = 0; copy < 2; ++copy)
          FillScaled(canvas, x + (5 * j + k) * scale, y + (2 * row + copy) * scale, scale, palette(pixels[k]));
      }
    }
  }
}
