// icon_generator OUTPUT.png: writes the desktop icon (share/oxlin.png).
#include <cstdio>

#include "icon_picture.h"
#include "rgb_png.h"

// Builds the whole picture in memory before touching the output path, then exits with 2 on wrong
// usage or 1 on a failed write.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_generator OUTPUT.png\n");
    return 2;
  }
  const std::vector<uint8_t> rgb = IconPicture();
  if (!WriteRgbPng(argv[1], rgb.data(), kIconSide, kIconSide)) {
    std::fprintf(stderr, "icon_generator: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
