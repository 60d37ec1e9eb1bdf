// Saving the picture as a PNG file.
#include "platform/native/screenshot_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/native/window_layout.h"
#include "platform/vga_picture.h"

namespace {

constexpr int kMaxNumber = 99;

// libpng reports errors by longjmp; all it owns is released on both paths.
bool EncodePng(FILE* file, const uint8_t* rgb, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  bool ok = png != nullptr && info != nullptr;
  if (ok) {
    if (setjmp(png_jmpbuf(png)) != 0) {
      ok = false;
    } else {
      png_init_io(png, file);
      png_set_compression_level(png, 3);
      png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                   PNG_FILTER_TYPE_BASE);
      for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgb + 3 * static_cast<size_t>(width) * static_cast<size_t>(y));
      }
      png_set_rows(png, info, rows.data());
      png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    }
  }
  png_destroy_write_struct(&png, &info);
  return ok;
}

}  // namespace

std::string ScreenshotDirectory() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && pictures[0] == '/') return pictures;
  return ".";
}

std::string ScreenshotName(const std::tm& local, int number) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("oxlin-") + stamp;
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".png";
}

bool SaveScreenshot(const uint32_t* scanLines, uint8_t miscOutput, const std::string& directory,
                    std::string* path, std::string* error) {
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  int fd = -1;
  for (int number = 1; number <= kMaxNumber && fd < 0; ++number) {
    *path = directory + "/" + ScreenshotName(local, number);
    // O_EXCL also refuses a symbolic link of that name, dangling or not.
    fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = "cannot create " + *path + ": " + std::strerror(errno);
    return false;
  }
  int width = 0;
  int height = 0;
  ScreenshotSize(miscOutput, &width, &height);
  // Only the sync polarities matter to the frame once the lines are given.
  auto frameVga = std::make_unique<VgaState>();
  frameVga->miscOutput = miscOutput;
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  VgaRenderFrame(*frameVga, width, height, rgb.data(), scanLines);
  FILE* file = fdopen(fd, "wb");
  bool ok = file != nullptr && EncodePng(file, rgb.data(), width, height);
  int savedErrno = errno;
  if (file != nullptr) {
    ok = (std::fflush(file) == 0 && fsync(fd) == 0 && ok);
    savedErrno = ok ? 0 : errno;
    if (std::fclose(file) != 0) ok = false;
  } else {
    close(fd);
  }
  if (!ok) {
    unlink(path->c_str());
    *error = "cannot write " + *path + (savedErrno != 0 ? std::string(": ") + std::strerror(savedErrno) : "");
    return false;
  }
  return true;
}
