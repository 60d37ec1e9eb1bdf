// Decoding, topology and reference normals for the mesh tests; see mesh_topology.h.
#include "mesh_topology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <set>

// Searches the program's table by name.
const EmbeddedMesh& FindEmbedded(const char* name) {
  for (const EmbeddedMesh& mesh : EmbeddedMeshes)
    if (std::strcmp(mesh.name, name) == 0) return mesh;
  ADD_FAILURE() << "no embedded mesh " << name;
  return EmbeddedMeshes[0];
}

// Decodes as the program's decoder does, sign-extending the bytes.
DecodedMesh DecodeEmbedded(const char* name) {
  const EmbeddedMesh& embedded = FindEmbedded(name);
  DecodedMesh mesh;
  const unsigned char* at = embedded.data;
  for (int i = 0; i < embedded.vertexCount; ++i) {
    Coords v{};
    for (int32_t& component : v) component = static_cast<int8_t>(*at++);
    if (embedded.doubleX) v[0] *= 2;
    mesh.vertices.push_back(v);
  }
  for (int i = 0; i < embedded.faceCount; ++i) {
    Corners f{};
    for (int& corner : f) {
      corner = *at++;
      if (embedded.wordFaces) corner |= *at++ << 8;
    }
    mesh.faces.push_back(f);
  }
  return mesh;
}

// The cross product in 64 bits, which cannot overflow here.
std::array<int64_t, 3> WindingNormal(const DecodedMesh& mesh, const Corners& face) {
  const Coords& a = mesh.Vertex(face[0]);
  const Coords& b = mesh.Vertex(face[1]);
  const Coords& c = mesh.Vertex(face[2]);
  const int64_t ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const int64_t wx = c[0] - a[0], wy = c[1] - a[1], wz = c[2] - a[2];
  return {uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
}

// Sums a . ((b - a) x (c - a)) over the faces.
int64_t SignedVolume6(const DecodedMesh& mesh, const std::vector<size_t>& faces) {
  int64_t volume = 0;
  for (size_t i : faces) {
    const Corners& f = mesh.faces[i];
    const Coords& a = mesh.Vertex(f[0]);
    const std::array<int64_t, 3> n = WindingNormal(mesh, f);
    volume += a[0] * n[0] + a[1] * n[1] + a[2] * n[2];
  }
  return volume;
}

// Counts a->b, b->c and c->a of every face.
std::map<std::pair<int, int>, int> DirectedEdges(const DecodedMesh& mesh) {
  std::map<std::pair<int, int>, int> edges;
  for (const Corners& f : mesh.faces)
    for (size_t k = 0; k < 3; ++k) ++edges[{f[k], f[(k + 1) % 3]}];
  return edges;
}

// Joins the corners of each face (union-find), then groups the faces.
std::vector<std::vector<size_t>> ConnectedPieces(const DecodedMesh& mesh) {
  std::vector<int> parent(mesh.vertices.size() + 1);
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int v) {
    while (parent[static_cast<size_t>(v)] != v) v = parent[static_cast<size_t>(v)];
    return v;
  };
  for (const Corners& f : mesh.faces) {
    parent[static_cast<size_t>(root(f[1]))] = root(f[0]);
    parent[static_cast<size_t>(root(f[2]))] = root(f[0]);
  }
  std::map<int, size_t> pieceOfRoot;
  std::vector<std::vector<size_t>> pieces;
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const int r = root(mesh.faces[i][0]);
    auto [it, added] = pieceOfRoot.emplace(r, pieces.size());
    if (added) pieces.emplace_back();
    pieces[it->second].push_back(i);
  }
  return pieces;
}

// Counts the distinct corners and edges of the faces.
int EulerCharacteristic(const DecodedMesh& mesh, const std::vector<size_t>& faces) {
  std::set<int> vertices;
  std::set<std::pair<int, int>> edges;
  for (size_t i : faces) {
    const Corners& f = mesh.faces[i];
    for (size_t k = 0; k < 3; ++k) {
      vertices.insert(f[k]);
      edges.insert({std::min(f[k], f[(k + 1) % 3]), std::max(f[k], f[(k + 1) % 3])});
    }
  }
  return static_cast<int>(vertices.size()) - static_cast<int>(edges.size()) +
         static_cast<int>(faces.size());
}

// Chains the unpartnered edges and measures each chain.
std::vector<int> BoundaryLoopLengths(const DecodedMesh& mesh) {
  const std::map<std::pair<int, int>, int> edges = DirectedEdges(mesh);
  // A boundary edge has no partner running the other way; follow them.
  std::map<int, int> next;
  for (const auto& [edge, count] : edges) {
    if (edges.count({edge.second, edge.first}) != 0) continue;
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
    EXPECT_EQ(next.count(edge.first), 0u) << "two boundary edges leave vertex " << edge.first;
    next[edge.first] = edge.second;
  }
  std::vector<int> lengths;
  std::set<int> seen;
  for (const auto& [start, unused] : next) {
    if (seen.count(start) != 0) continue;
    int length = 0;
    int at = start;
    do {
      seen.insert(at);
      ++length;
      const auto it = next.find(at);
      if (it == next.end()) {
        ADD_FAILURE() << "boundary breaks off at vertex " << at;
        return lengths;
      }
      at = it->second;
    } while (at != start && length <= static_cast<int>(next.size()));
    lengths.push_back(length);
  }
  return lengths;
}

namespace {

// The low 16 bits of a value as a signed 16-bit number.
int16_t Low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}

}  // namespace

// Every step keeps its low 16 bits, as the program's arithmetic does.
std::array<int16_t, 3> FaceNormal16(const DecodedMesh& mesh, const Corners& face) {
  const Coords& p1 = mesh.Vertex(face[0]);
  const Coords& p2 = mesh.Vertex(face[1]);
  const Coords& p3 = mesh.Vertex(face[2]);
  auto d = [](int32_t a, int32_t b) { return Low16(Low16(a) - Low16(b)); };
  auto product = [](int16_t a, int16_t b) { return Low16(int64_t{a} * b); };
  const int16_t x21 = d(p2[0], p1[0]), y21 = d(p2[1], p1[1]), z21 = d(p2[2], p1[2]);
  const int16_t x31 = d(p3[0], p1[0]), y31 = d(p3[1], p1[1]), z31 = d(p3[2], p1[2]);
  return {Low16(product(y21, z31) - product(y31, z21)),
          Low16(product(x21, z31) - product(x31, z21)),
          Low16(product(y21, x31) - product(y31, x21))};
}

// One pass over the faces; the sums and counts do not depend on the order.
std::vector<Coords> VertexNormals(const DecodedMesh& mesh) {
  std::vector<std::array<int64_t, 3>> sums(mesh.vertices.size(), {0, 0, 0});
  std::vector<int64_t> counts(mesh.vertices.size(), 0);
  for (const Corners& f : mesh.faces) {
    const std::array<int16_t, 3> n = FaceNormal16(mesh, f);
    for (int corner : f) {
      for (size_t k = 0; k < 3; ++k) sums[static_cast<size_t>(corner - 1)][k] += n[k];
      ++counts[static_cast<size_t>(corner - 1)];
    }
  }
  std::vector<Coords> normals;
  for (size_t i = 0; i < sums.size(); ++i) {
    Coords n{};
    // C++ division truncates toward zero, as the program's does.
    if (counts[i] != 0)
      for (size_t k = 0; k < 3; ++k) n[k] = static_cast<int32_t>(sums[i][k] / counts[i]);
    normals.push_back(n);
  }
  return normals;
}
