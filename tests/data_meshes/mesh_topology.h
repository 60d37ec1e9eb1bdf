// Helpers for the mesh data tests: the embedded meshes decoded as the
// program decodes them, winding normals, edge and component bookkeeping,
// and a reference of the program's 16-bit face and vertex normals.
//
//   const DecodedMesh mesh = DecodeEmbedded("vase");
//   EXPECT_EQ(BoundaryLoopLengths(mesh).size(), 0u);   // closed
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "data/embedded_data.h"

using Coords = std::array<int32_t, 3>;
using Corners = std::array<int, 3>;  // 1-based vertex numbers

struct DecodedMesh {
  std::vector<Coords> vertices;  // vertex i at index i - 1
  std::vector<Corners> faces;
  const Coords& Vertex(int number) const { return vertices[static_cast<size_t>(number - 1)]; }
};

// The program's table entry of a mesh.
const EmbeddedMesh& FindEmbedded(const char* name);
// The embedded bytes decoded by the table's counts and encodings (x doubled
// where the table says so).
DecodedMesh DecodeEmbedded(const char* name);

// (b - a) x (c - a) in full precision.
std::array<int64_t, 3> WindingNormal(const DecodedMesh& mesh, const Corners& face);
// Six times the volume enclosed by a set of faces (0-based indices);
// positive when their winding points out.
int64_t SignedVolume6(const DecodedMesh& mesh, const std::vector<size_t>& faces);

// How often each directed edge (from, to) occurs in the faces.
std::map<std::pair<int, int>, int> DirectedEdges(const DecodedMesh& mesh);
// The faces grouped into pieces that share vertices, each a list of face
// indices (0-based), in order of their first face.
std::vector<std::vector<size_t>> ConnectedPieces(const DecodedMesh& mesh);
// Vertices, distinct edges and faces of a set of faces: V - E + F.
int EulerCharacteristic(const DecodedMesh& mesh, const std::vector<size_t>& faces);
// Lengths of the loops formed by edges that only one face has; empty for
// a closed mesh. Fails the test if those edges do not form simple loops.
std::vector<int> BoundaryLoopLengths(const DecodedMesh& mesh);

// The program's face normal: 16-bit coordinates, differences and products
// (x the outward x, y and z the inward y and z).
std::array<int16_t, 3> FaceNormal16(const DecodedMesh& mesh, const Corners& face);
// The program's vertex normals: per vertex the sum of the face normals of
// its corners divided by their count, truncating toward zero.
std::vector<Coords> VertexNormals(const DecodedMesh& mesh);
