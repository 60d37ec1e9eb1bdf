// PNG output through libpng's simplified write interface.
#include "png_file.h"

#include <png.h>

#include <cstring>

// Writes the canvas to `path`; false if the file cannot be written.
bool WritePng(const RgbCanvas& canvas, const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.Width());
  image.height = static_cast<png_uint_32>(canvas.Height());
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, canvas.Row(0), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}
