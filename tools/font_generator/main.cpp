// font_generator DIR: writes DIR/font_bitmap.bin, 256 x 41 bytes.
#include <cstdio>
#include <fstream>
#include <string>

#include "font_bitmap.h"

// Renders the font into the directory given.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_generator OUTPUT_DIR\n");
    return 2;
  }
  const FontImage font = GenerateFontBitmap();
  const std::string path = std::string(argv[1]) + "/font_bitmap.bin";
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
  if (!out) {
    std::fprintf(stderr, "font_generator: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
