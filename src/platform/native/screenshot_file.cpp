// Saving the picture as a PNG file.
#include "platform/native/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/capture/png_file.h"
#include "platform/native/window_layout.h"
#include "platform/vga_picture.h"

namespace {

// Claims a free time-stamped name by creating the file, then renders the frame in memory, writes
// it through the open descriptor and removes the file if writing fails. This limit bounds the
// names tried for one second's stamp.
constexpr int kMaxNumber = 99;

}  // namespace

std::string ScreenshotDirectory() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  // An empty value fails the '/' test as well and gives ".".
  if (pictures != nullptr && pictures[0] == '/') return pictures;
  return ".";
}

std::string ScreenshotName(const std::tm& local, int number) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("oxlin-") + stamp;
  // Number 1 adds nothing; 2 gives "-2" before ".png".
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".png";
}

bool SaveScreenshot(const uint32_t* scanLines, uint8_t miscOutput, const std::string& directory,
                    std::string* path, std::string* error) {
  // Read once, so every attempt shares one stamp and differs only in its suffix.
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  int fd = -1;
  for (int number = 1; number <= kMaxNumber && fd < 0; ++number) {
    *path = directory + "/" + ScreenshotName(local, number);
    // O_EXCL also refuses a symbolic link of that name, dangling or not.
    fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // Only a taken name is worth another number; a missing directory would fail for each one.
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
  // Three bytes per pixel, multiplied as size_t rather than int.
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  VgaRenderFrame(*frameVga, width, height, rgb.data(), scanLines);
  bool ok = WritePngToFd(fd, *path, rgb.data(), width, height, error);
  // Delayed write errors can surface here, after the writer has succeeded.
  if (ok && (fsync(fd) != 0 || close(fd) != 0)) {
    *error = "cannot write " + *path + ": " + std::strerror(errno);
    ok = false;
  } else if (!ok) {
    close(fd);
  }
  // Exclusive creation means this removes only a file made by this call.
  if (!ok) unlink(path->c_str());
  return ok;
}
