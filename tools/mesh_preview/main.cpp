// mesh_preview DATA_DIRECTORY OUTPUT_DIRECTORY [VIEW_WIDTH]
//
// Reads the six packed meshes (mesh_*.bin) and writes, per mesh, NAME.png
// with three views side by side (front flat-shaded, turned flat-shaded,
// turned with smooth shading and a highlight), and contact_sheet.png with
// all six rows. Each view is VIEW_WIDTH pixels wide (240 by default) and
// 0.7 times as high.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mesh_catalog.h"
#include "mesh_rasteriser.h"
#include "rgb_image.h"

namespace {

// The turned view of each mesh: text from the upper left, the others as
// they tumble in their scenes.
PreviewView TurnedView(const std::string& name, bool smooth) {
  if (name == "mask") return {-40.0, 15.0, smooth};
  if (name == "sphere" || name == "vase") return {-30.0, 25.0, smooth};
  return {-30.0, 25.0, smooth};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mesh_preview DATA_DIRECTORY OUTPUT_DIRECTORY [VIEW_WIDTH]\n");
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  const int viewWidth = argc == 4 ? std::max(16, std::atoi(argv[3])) : 240;
  const int viewHeight = viewWidth * 7 / 10;
  RgbImage sheet(3 * viewWidth, static_cast<int>(kMeshFormats.size()) * viewHeight);
  int row = 0;
  for (const MeshFormat& format : kMeshFormats) {
    std::ifstream in(input + "/" + format.fileName, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "mesh_preview: cannot read %s/%s\n", input.c_str(), format.fileName);
      return 1;
    }
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    const GeneratedMesh mesh = DecodeMeshBytes(format, bytes);
    RgbImage strip(3 * viewWidth, viewHeight);
    strip.Paste(RenderMesh(mesh, {0.0, 0.0, false}, viewWidth, viewHeight), 0, 0);
    strip.Paste(RenderMesh(mesh, TurnedView(format.name, false), viewWidth, viewHeight), viewWidth, 0);
    strip.Paste(RenderMesh(mesh, TurnedView(format.name, true), viewWidth, viewHeight), 2 * viewWidth, 0);
    if (!WritePng(output + "/" + format.name + ".png", strip)) {
      std::fprintf(stderr, "mesh_preview: cannot write %s/%s.png\n", output.c_str(), format.name);
      return 1;
    }
    sheet.Paste(strip, 0, row++ * viewHeight);
  }
  if (!WritePng(output + "/contact_sheet.png", sheet)) {
    std::fprintf(stderr, "mesh_preview: cannot write the contact sheet\n");
    return 1;
  }
  return 0;
}
