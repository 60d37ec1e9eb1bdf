// Packing and unpacking of the embedded mesh encoding; see mesh_catalog.h.
#include "mesh_catalog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Stops the generator with a message: the data would not fit its format.
[[noreturn]] void FormatError(const MeshFormat& format, const char* what) {
  std::fprintf(stderr, "mesh %s: %s\n", format.name, what);
  std::abort();
}

// One coordinate as the signed byte of the packed form.
unsigned char PackCoordinate(const MeshFormat& format, int value) {
  if (value < -128 || value > 127) FormatError(format, "coordinate outside a signed byte");
  return static_cast<unsigned char>(static_cast<int8_t>(value));
}

}  // namespace

// Writes vertices as signed bytes, then faces as bytes or words.
std::vector<unsigned char> EncodeMesh(const MeshFormat& format, const GeneratedMesh& mesh) {
  if (static_cast<int>(mesh.vertices.size()) != format.vertexCount)
    FormatError(format, "wrong vertex count");
  if (static_cast<int>(mesh.faces.size()) != format.faceCount)
    FormatError(format, "wrong face count");
  std::vector<unsigned char> bytes;
  for (const Point3& vertex : mesh.vertices) {
    int x = vertex[0];
    if (format.halvedX) {
      if (x % 2 != 0) FormatError(format, "odd x in a mesh stored at half width");
      x /= 2;
    }
    bytes.push_back(PackCoordinate(format, x));
    bytes.push_back(PackCoordinate(format, vertex[1]));
    bytes.push_back(PackCoordinate(format, vertex[2]));
  }
  const int largest = format.wordFaces ? 65535 : 255;
  for (const Triangle& face : mesh.faces) {
    for (int corner : face) {
      if (corner < 1 || corner > format.vertexCount || corner > largest)
        FormatError(format, "vertex number out of range");
      const auto element = static_cast<unsigned>(corner);
      bytes.push_back(static_cast<unsigned char>(element & 0xFFu));
      if (format.wordFaces) bytes.push_back(static_cast<unsigned char>(element >> 8));
    }
  }
  return bytes;
}

// Reads the packed vertices and faces back.
GeneratedMesh DecodeMeshBytes(const MeshFormat& format, const std::vector<unsigned char>& bytes) {
  const size_t elementBytes = format.wordFaces ? 2 : 1;
  const size_t expected = static_cast<size_t>(format.vertexCount) * 3 +
                          static_cast<size_t>(format.faceCount) * 3 * elementBytes;
  if (bytes.size() != expected) FormatError(format, "file has the wrong size");
  GeneratedMesh mesh;
  size_t at = 0;
  for (int i = 0; i < format.vertexCount; ++i) {
    Point3 vertex{};
    for (int& component : vertex) component = static_cast<int8_t>(bytes[at++]);
    if (format.halvedX) vertex[0] *= 2;
    mesh.vertices.push_back(vertex);
  }
  for (int i = 0; i < format.faceCount; ++i) {
    Triangle face{};
    for (int& corner : face) {
      corner = bytes[at++];
      if (format.wordFaces) corner |= bytes[at++] << 8;
    }
    mesh.faces.push_back(face);
  }
  return mesh;
}

// Looks a mesh up by its name.
const MeshFormat& FindMeshFormat(const std::string& name) {
  for (const MeshFormat& format : kMeshFormats)
    if (name == format.name) return format;
  std::fprintf(stderr, "unknown mesh %s\n", name.c_str());
  std::abort();
}
