// The mask: one open, manifold relief surface with four boundary loops,
// its front towards -y, two vertices that no face uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <set>

#include "mask_mesh.h"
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

namespace {

// The smallest corner angle of a triangle, in degrees.
double SmallestAngle(const std::array<double, 3> (&corner)[3]) {
  double smallest = 180.0;
  for (size_t k = 0; k < 3; ++k) {
    const std::array<double, 3>& a = corner[k];
    const std::array<double, 3>& b = corner[(k + 1) % 3];
    const std::array<double, 3>& c = corner[(k + 2) % 3];
    double dot = 0, lb = 0, lc = 0;
    for (size_t i = 0; i < 3; ++i) {
      dot += (b[i] - a[i]) * (c[i] - a[i]);
      lb += (b[i] - a[i]) * (b[i] - a[i]);
      lc += (c[i] - a[i]) * (c[i] - a[i]);
    }
    smallest = std::min(smallest, std::acos(std::clamp(dot / std::sqrt(lb * lc), -1.0, 1.0)) * 180.0 / M_PI);
  }
  return smallest;
}

}  // namespace

// Thin triangles leave gaps where the renderer culls faces too small to
// draw; the mask is triangulated without them. The angles are those of
// the flat plane the mask is modelled in, before it is bent and rounded.
TEST(MaskMesh, HasNoSliversInItsModellingPlane) {
  const GeneratedMesh generated = BuildMaskMesh();
  const DecodedMesh mesh = DecodeEmbedded("mask");
  ASSERT_EQ(generated.plane.size(), mesh.vertices.size());
  ASSERT_EQ(generated.faces.size(), mesh.faces.size());
  double planeMinimum = 180.0, spaceMinimum = 180.0;
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    for (size_t k = 0; k < 3; ++k) ASSERT_EQ(generated.faces[f][k], mesh.faces[f][k]) << "the committed mask";
    std::array<double, 3> flat[3], space[3];
    for (size_t k = 0; k < 3; ++k) {
      const size_t v = static_cast<size_t>(mesh.faces[f][k] - 1);
      flat[k] = {generated.plane[v][0], generated.plane[v][1], 0.0};
      space[k] = {static_cast<double>(mesh.vertices[v][0]), static_cast<double>(mesh.vertices[v][1]),
                  static_cast<double>(mesh.vertices[v][2])};
    }
    planeMinimum = std::min(planeMinimum, SmallestAngle(flat));
    spaceMinimum = std::min(spaceMinimum, SmallestAngle(space));
  }
  std::printf("mask smallest angle: %.2f degrees in the plane, %.2f in space\n", planeMinimum, spaceMinimum);
  EXPECT_GE(planeMinimum, 28.0);
}
