// Vertex normals in one pass over the faces. The sums and counts do not
// depend on the order of the additions, so this gives exactly what scanning
// every face for every vertex gives, in a fraction of the time.
#include "pipeline/vertex_normals.h"

#include "pipeline/wrapping_arithmetic.h"
#include "shell/program_sequence.h"

namespace {

struct FaceNormal {
  int16_t x, y, z;
};

// Private scratch, numbered like the faces.
FaceNormal FaceNormals[kMaxFaces + 1];
// Corners that name each vertex.
int32_t CornerCounts[kMaxVertices + 1];

// The face normal from the low 16 bits of the corners, every difference and
// product kept to 16 bits.
FaceNormal FaceNormalOf(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  int16_t x1 = Low16(p1.x), y1 = Low16(p1.y), z1 = Low16(p1.z);
  int16_t dx2 = Sub16(Low16(p2.x), x1), dy2 = Sub16(Low16(p2.y), y1), dz2 = Sub16(Low16(p2.z), z1);
  int16_t dx3 = Sub16(Low16(p3.x), x1), dy3 = Sub16(Low16(p3.y), y1), dz3 = Sub16(Low16(p3.z), z1);
  return {Sub16(Mul16(dy2, dz3), Mul16(dy3, dz2)),
          Sub16(Mul16(dx2, dz3), Mul16(dx3, dz2)),
          Sub16(Mul16(dy2, dx3), Mul16(dy3, dx2))};
}

// Adds a face normal to one corner's vertex, if that vertex is one of the mesh's.
void AddToCorner(uint16_t vertex, const FaceNormal& n, Vec3* normals, int16_t vertexCount) {
  if (vertex == 0 || vertex > vertexCount) return;
  Vec3& sum = normals[vertex];
  sum.x = Add32(sum.x, n.x);
  sum.y = Add32(sum.y, n.y);
  sum.z = Add32(sum.z, n.z);
  ++CornerCounts[vertex];
}

}  // namespace

// Face normals first, each added to its three corners, then one division per
// vertex with the dots in vertex order.
void ComputeVertexNormals(const Vec3* vertices, const Face* faces, Vec3* normals,
                          int16_t vertexCount, int16_t faceCount) {
  for (int i = 1; i <= vertexCount; ++i) CornerCounts[i] = 0;
  for (int f = 1; f <= faceCount; ++f) {
    const Face& face = faces[f];
    FaceNormals[f] = FaceNormalOf(vertices[face.a], vertices[face.b], vertices[face.c]);
    AddToCorner(face.a, FaceNormals[f], normals, vertexCount);
    AddToCorner(face.b, FaceNormals[f], normals, vertexCount);
    AddToCorner(face.c, FaceNormals[f], normals, vertexCount);
  }
  for (int i = 1; i <= vertexCount; ++i) {
    int32_t count = CornerCounts[i];
    Vec3& n = normals[i];
    if (count == 0) {
      n = {0, 0, 0};
    } else {
      n = {n.x / count, n.y / count, n.z / count};
    }
    if (i % 32 == 0) ShowProgressDot();
  }
}
