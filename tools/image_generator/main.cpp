// image_generator DIR: writes DIR/packed_picture.bin (the relief) and
// DIR/packed_texture.bin (the clouds), 8192 bytes each.
#include <cstdio>
#include <fstream>
#include <string>

#include "cloud_texture.h"
#include "relief_picture.h"

namespace {

// Writes one packed image; false if the file cannot be written.
bool WritePacked(const std::string& path, const PackedImage& image) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return static_cast<bool>(out);
}

}  // namespace

// Generates both images into the directory given.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: image_generator OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!WritePacked(dir + "/packed_picture.bin", PackLevels(GenerateReliefPicture())) ||
      !WritePacked(dir + "/packed_texture.bin", PackLevels(GenerateCloudTexture()))) {
    std::fprintf(stderr, "image_generator: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
