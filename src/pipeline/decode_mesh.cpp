// Decoding an embedded mesh into the shared mesh blocks.
#include "pipeline/decode_mesh.h"

#include <cstring>

#include "pipeline/vertex_normals.h"
#include "shell/mesh_file_store.h"
#include "shell/shared_buffers.h"

namespace {

// One signed byte, sign-extended.
int32_t ReadSignedByte(const unsigned char*& cursor) {
  return static_cast<int8_t>(*cursor++);
}

// One face corner: a byte, or a little-endian word.
uint16_t ReadCorner(const unsigned char*& cursor, bool word) {
  if (!word) return *cursor++;
  uint16_t value = static_cast<uint16_t>(cursor[0] | (cursor[1] << 8));
  cursor += 2;
  return value;
}

}  // namespace

// The blocks are cleared whole first: the mesh file stores them whole, and
// ComputeVertexNormals adds to what VertexNormals holds.
void DecodeMesh(const EmbeddedMesh& mesh) {
  std::memset(&Vertices[1], 0, kBlockBytes);
  std::memset(&Faces[1], 0, kBlockBytes);
  std::memset(&VertexNormals[1], 0, kBlockBytes);
  VertexCount = mesh.vertexCount;
  FaceCount = mesh.faceCount;

  const unsigned char* cursor = mesh.data;
  for (int i = 1; i <= VertexCount; ++i) {
    int32_t x = ReadSignedByte(cursor);
    int32_t y = ReadSignedByte(cursor);
    int32_t z = ReadSignedByte(cursor);
    Vertices[i] = {mesh.doubleX ? x * 2 : x, y, z};
  }
  for (int f = 1; f <= FaceCount; ++f) {
    uint16_t a = ReadCorner(cursor, mesh.wordFaces);
    uint16_t b = ReadCorner(cursor, mesh.wordFaces);
    uint16_t c = ReadCorner(cursor, mesh.wordFaces);
    Faces[f] = {a, b, c};
  }

  ComputeVertexNormals(Vertices, Faces, VertexNormals, VertexCount, FaceCount);
  SaveMesh(mesh.name);
}
