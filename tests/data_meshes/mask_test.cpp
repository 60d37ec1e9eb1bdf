// The mask: one open, manifold relief surface with four boundary loops,
// its front towards -y, two vertices that no face uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "mesh_topology.h"

TEST(MaskMesh, SpansItsExtents) {
  const DecodedMesh mesh = DecodeEmbedded("mask");
  Coords low = {1000, 1000, 1000}, high = {-1000, -1000, -1000};
  for (const Coords& v : mesh.vertices)
    for (size_t k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], v[k]);
      high[k] = std::max(high[k], v[k]);
    }
  EXPECT_EQ(low, (Coords{-57, -27, -88}));
  EXPECT_EQ(high, (Coords{63, 56, 76}));
}

TEST(MaskMesh, LeavesExactlyVertices244And667Unused) {
  const DecodedMesh mesh = DecodeEmbedded("mask");
  std::set<int> unused;
  for (int v = 1; v <= static_cast<int>(mesh.vertices.size()); ++v) unused.insert(v);
  for (const Corners& f : mesh.faces)
    for (int corner : f) unused.erase(corner);
  EXPECT_EQ(unused, (std::set<int>{244, 667}));
  const std::vector<Coords> normals = VertexNormals(mesh);
  EXPECT_EQ(normals[243], (Coords{0, 0, 0}));
  EXPECT_EQ(normals[666], (Coords{0, 0, 0}));
}

// Around every vertex its faces form a single fan: their opposite edges
// chain into one path (on the boundary) or one loop (inside).
TEST(MaskMesh, IsAManifoldInOnePiece) {
  const DecodedMesh mesh = DecodeEmbedded("mask");
  for (const auto& [edge, count] : DirectedEdges(mesh))
    EXPECT_EQ(count, 1) << edge.first << "->" << edge.second << " is used twice the same way";
  EXPECT_EQ(ConnectedPieces(mesh).size(), 1u);

  std::vector<std::map<int, int>> link(mesh.vertices.size() + 1);
  std::vector<size_t> corners(mesh.vertices.size() + 1, 0);
  for (const Corners& f : mesh.faces)
    for (size_t k = 0; k < 3; ++k) {
      link[static_cast<size_t>(f[k])][f[(k + 1) % 3]] = f[(k + 2) % 3];
      ++corners[static_cast<size_t>(f[k])];
    }
  for (size_t v = 1; v < link.size(); ++v) {
    const std::map<int, int>& fan = link[v];
    if (fan.empty()) continue;
    ASSERT_EQ(fan.size(), corners[v]) << "two faces round vertex " << v << " share a side";
    std::set<int> ends;
    for (const auto& [from, to] : fan) ends.insert(to);
    int start = fan.begin()->first;
    int openStarts = 0;
    for (const auto& [from, to] : fan)
      if (ends.count(from) == 0) {
        start = from;
        ++openStarts;
      }
    ASSERT_LE(openStarts, 1) << "vertex " << v << " joins two fans";
    size_t walked = 0;
    int at = start;
    while (walked < fan.size() && fan.count(at) != 0) {
      at = fan.at(at);
      ++walked;
      if (at == start) break;
    }
    EXPECT_EQ(walked, fan.size()) << "the faces round vertex " << v << " are not one fan";
    if (openStarts == 0) {
      EXPECT_EQ(at, start) << "vertex " << v;
    }
  }
}

// With 995 vertices in use, V - E + F = 2 - 4 leaves the loops 127 edges.
TEST(MaskMesh, HasFourBoundaryLoopsOf127EdgesInAll) {
  const DecodedMesh mesh = DecodeEmbedded("mask");
  const std::vector<int> loops = BoundaryLoopLengths(mesh);
  EXPECT_EQ(loops.size(), 4u);
  EXPECT_EQ(std::accumulate(loops.begin(), loops.end(), 0), 127);
  std::vector<size_t> all(mesh.faces.size());
  std::iota(all.begin(), all.end(), size_t{0});
  EXPECT_EQ(EulerCharacteristic(mesh, all), -2);
}

TEST(MaskMesh, Faces1703TowardsMinusY) {
  const DecodedMesh mesh = DecodeEmbedded("mask");
  int front = 0;
  for (const Corners& f : mesh.faces) front += WindingNormal(mesh, f)[1] < 0 ? 1 : 0;
  EXPECT_EQ(front, 1703);
}
