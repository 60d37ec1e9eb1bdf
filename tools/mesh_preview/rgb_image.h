// An 8-bit RGB picture and its PNG file.
//
//   RgbImage image(320, 200);
//   image.Set(10, 20, {255, 128, 0});
//   WritePng("picture.png", image);   // false if the file cannot be written
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Rgb = std::array<uint8_t, 3>;

class RgbImage {
 public:
  RgbImage(int width, int height, Rgb background = {0, 0, 0});
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Set(int x, int y, Rgb colour);
  Rgb Get(int x, int y) const;
  // Copies another picture in with its top-left corner at (x, y).
  void Paste(const RgbImage& other, int x, int y);
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> bytes_;
};

bool WritePng(const std::string& path, const RgbImage& image);
