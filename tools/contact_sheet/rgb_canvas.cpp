// The contact sheet's RGB picture.
#include "rgb_canvas.h"

// Mix of two colours by amount / 255.
Rgb Blend(Rgb from, Rgb to, int amount) {
  auto mix = [amount](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * (255 - amount) + b * amount + 127) / 255);
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

RgbCanvas::RgbCanvas(int width, int height, Rgb fill)
    : width_(width), height_(height), bytes_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
  FillRect(0, 0, width, height, fill);
}

// Sets one pixel; outside the canvas nothing happens.
void RgbCanvas::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &bytes_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

// The pixel at (x, y); black outside the canvas.
Rgb RgbCanvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0};
  const uint8_t* p = &bytes_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  return {p[0], p[1], p[2]};
}

// Fills a rectangle, clipped to the canvas.
void RgbCanvas::FillRect(int x, int y, int w, int h, Rgb colour) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, colour);
}
