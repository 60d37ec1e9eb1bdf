// Pixel access and PNG output through libpng; see rgb_image.h.
#include "rgb_image.h"

#include <png.h>

#include <cstdio>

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

// 8-bit RGB, no interlacing; false on any libpng or file error.
bool WritePng(const std::string& path, const RgbImage& image) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
               static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height(); ++y) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image.Width()) * 3;
    png_write_row(png, image.Bytes().data() + at);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}
