// Pixel access and PNG output; see rgb_image.h.
#include "rgb_image.h"

#include <cstdio>

#include "rgb_png.h"

// A picture filled with the background colour.
RgbImage::RgbImage(int width, int height, Rgb background)
    : width_(width), height_(height), bytes_(static_cast<size_t>(width * height) * 3) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) Set(x, y, background);
}

// Pixels outside the picture are ignored.
void RgbImage::Set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  bytes_[at] = colour[0];
  bytes_[at + 1] = colour[1];
  bytes_[at + 2] = colour[2];
}

// The colour at a pixel inside the picture.
Rgb RgbImage::Get(int x, int y) const {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
  return {bytes_[at], bytes_[at + 1], bytes_[at + 2]};
}

// Copies pixel by pixel; what falls outside is dropped.
void RgbImage::Paste(const RgbImage& other, int x, int y) {
  for (int row = 0; row < other.Height(); ++row)
    for (int column = 0; column < other.Width(); ++column)
      Set(x + column, y + row, other.Get(column, row));
}

// 8-bit RGB; false on any libpng or file error.
bool WritePng(const std::string& path, const RgbImage& image) {
  return WriteRgbPng(path, image.Bytes().data(), image.Width(), image.Height());
}
