// mesh_generator OUTPUT_DIRECTORY
//
// Writes the six embedded meshes (mesh_mask.bin ... mesh_tamrik.bin) into
// the directory, in the packed form the program embeds. The output depends
// on nothing but this code, so running it again reproduces the committed
// files byte for byte.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "letter_outlines.h"
#include "mask_mesh.h"
#include "mesh_catalog.h"
#include "sphere_mesh.h"
#include "text_mesh.h"
#include "vase_mesh.h"

namespace {

// Builds the named mesh.
GeneratedMesh BuildMesh(const std::string& name) {
  if (name == "mask") return BuildMaskMesh();
  if (name == "oxlin") return BuildTextMesh(OxlinOutlines());
  if (name == "horblin") return BuildTextMesh(HorblinOutlines());
  if (name == "sphere") return BuildSphereMesh();
  if (name == "vase") return BuildVaseMesh();
  return BuildTextMesh(TamrikOutlines());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mesh_generator OUTPUT_DIRECTORY\n");
    return 2;
  }
  const std::string directory = argv[1];
  if (!std::filesystem::is_directory(directory)) {
    std::fprintf(stderr, "mesh_generator: %s is not a directory\n", directory.c_str());
    return 1;
  }
  for (const MeshFormat& format : kMeshFormats) {
    const std::vector<unsigned char> bytes = EncodeMesh(format, BuildMesh(format.name));
    const std::string path = directory + "/" + format.fileName;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "mesh_generator: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
