// The six embedded meshes: their file names, counts and encodings, and the
// packing of a GeneratedMesh into the bytes that the program embeds.
//
//   for (const MeshFormat& format : kMeshFormats) {
//     std::vector<unsigned char> bytes = EncodeMesh(format, mesh);
//     GeneratedMesh back = DecodeMeshBytes(format, bytes);
//   }
//
// The packed form: vertexCount x 3 signed bytes (x, y, z), then
// faceCount x 3 elements (a, b, c), each an unsigned byte or a 16-bit
// little-endian word. "tamrik" stores half of x; the program doubles it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "generated_mesh.h"

struct MeshFormat {
  const char* name;
  const char* fileName;
  int vertexCount;
  int faceCount;
  bool wordFaces;
  bool halvedX;
};

inline constexpr std::array<MeshFormat, 6> kMeshFormats = {{
    {"mask", "mesh_mask.bin", 997, 1867, true, false},
    {"oxlin", "mesh_oxlin.bin", 92, 172, false, false},
    {"horblin", "mesh_horblin.bin", 150, 272, false, false},
    {"sphere", "mesh_sphere.bin", 114, 224, false, false},
    {"vase", "mesh_vase.bin", 300, 596, true, false},
    {"tamrik", "mesh_tamrik.bin", 104, 184, false, true},
}};

// Packs a mesh; aborts if it does not fit the format (counts, byte ranges,
// odd x in a halved mesh, vertex numbers out of range).
std::vector<unsigned char> EncodeMesh(const MeshFormat& format, const GeneratedMesh& mesh);
// Unpacks bytes of the format into decoded units (x doubled where halved);
// aborts if the size is wrong.
GeneratedMesh DecodeMeshBytes(const MeshFormat& format, const std::vector<unsigned char>& bytes);
// The catalog entry of a mesh name; aborts for an unknown name.
const MeshFormat& FindMeshFormat(const std::string& name);
