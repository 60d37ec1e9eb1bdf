// PNG output through libpng's simplified write interface.
#include "rgb_png.h"

#include <png.h>

#include <cstring>

// Writes the picture to `path`; false if the file cannot be written.
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}
