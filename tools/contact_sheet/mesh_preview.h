// Usage: std::string problem;
//        auto mesh = DecodeMeshFile(bytes, kPreviewMeshes[0], problem);
//        if (mesh) RenderMesh(sheet, {x, y, 200}, *mesh, MeshView::Angled);
//
// Flat-shaded previews of the embedded meshes for the contact sheet. A mesh
// file holds its vertices as signed bytes (x, y, z), then its faces as three
// 1-based vertex numbers each, bytes or 16-bit little-endian words; the
// counts and encodings are fixed per mesh. Views look along +y with z up,
// from the front or turned and tilted, and draw faces far to near.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "rgb_canvas.h"

struct MeshLayout {
  const char* name;  // as shown on the sheet
  const char* file;  // in the data directory
  int vertexCount;
  int faceCount;
  bool wordFaces;  // face elements are 16-bit words
  bool doubleX;    // x is doubled while decoding
};

inline constexpr std::array<MeshLayout, 6> kPreviewMeshes = {{
    {"MASK", "mesh_mask.bin", 997, 1867, true, false},
    {"OXLIN", "mesh_oxlin.bin", 92, 172, false, false},
    {"HORBLIN", "mesh_horblin.bin", 150, 272, false, false},
    {"SPHERE", "mesh_sphere.bin", 114, 224, false, false},
    {"VASE", "mesh_vase.bin", 300, 596, true, false},
    {"TAMRIK", "mesh_tamrik.bin", 104, 184, false, true},
}};

struct PreviewMesh {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 3>> faces;  // 0-based vertex indices
};

// Decodes a mesh file; on a wrong size or a vertex number out of range,
// says why in `problem` (in capitals, to be shown in the show's font) and
// returns nothing.
std::optional<PreviewMesh> DecodeMeshFile(const std::vector<unsigned char>& bytes, const MeshLayout& layout,
                                          std::string& problem);

enum class MeshView { Front, Angled };

struct Cell {
  int x, y, size;  // a square on the sheet
};

// Draws the mesh fitted into the cell.
void RenderMesh(RgbCanvas& canvas, Cell cell, const PreviewMesh& mesh, MeshView view);
