// An RGB picture with the few drawing operations the spectrogram needs,
// saved as PNG.
//
//   Canvas canvas(800, 400, {0, 0, 0});
//   canvas.Blend(10, 20, {255, 255, 255}, 128);
//   canvas.Text(10, 10, "vase", {255, 255, 255}, 2);
//   canvas.SavePng("out.png");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas(int width, int height, Rgb background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Set(int x, int y, Rgb colour);
  // Mixes `colour` over the pixel; alpha 0-255.
  void Blend(int x, int y, Rgb colour, int alpha);
  void FillRect(int x, int y, int w, int h, Rgb colour, int alpha = 255);
  // Draws text with its top-left corner at (x, y), each font pixel
  // `scale` x `scale` pixels; returns the width drawn.
  int Text(int x, int y, std::string_view text, Rgb colour, int scale = 1);
  static int TextWidth(std::string_view text, int scale = 1);
  // Throws std::runtime_error when the file cannot be written.
  void SavePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;  // RGB rows
};
