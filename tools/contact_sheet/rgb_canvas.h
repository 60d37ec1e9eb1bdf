// Usage: RgbCanvas sheet(1380, 2600, kSheetBackground);
//        sheet.Set(x, y, {255, 0, 0});  sheet.FillRect(x, y, w, h, colour);
//
// A plain 8-bit RGB picture for the contact sheet; writes outside it are
// dropped, so callers can draw without clipping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Mix of two colours: `amount` 0 gives `from`, 255 gives `to`.
Rgb Blend(Rgb from, Rgb to, int amount);

class RgbCanvas {
 public:
  RgbCanvas(int width, int height, Rgb fill);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Sets one pixel; outside the canvas nothing happens.
  void Set(int x, int y, Rgb colour);
  Rgb Get(int x, int y) const;
  void FillRect(int x, int y, int w, int h, Rgb colour);
  // Row y as width * 3 bytes.
  const uint8_t* Row(int y) const { return &bytes_[static_cast<size_t>(y) * static_cast<size_t>(width_) * 3]; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> bytes_;
};
