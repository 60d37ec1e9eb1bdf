// The vase: 25 rings of 12 about the z axis, stored in modelling order,
// two capped ends and 24 bands joining rings that follow each other along
// the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "mesh_topology.h"

namespace {

// Treats the vase as rings found by vertex number and checks it in three stages. Each ring must be
// a level circle with a fixed start and turning direction. Faces within one ring must be the two
// end caps, and faces between rings must form bands. The last test walks those bands as a graph,
// since ring numbers do not give the order along the profile.
constexpr int kRings = 25;
constexpr int kRingVertices = 12;

// Ring r holds vertices 12r + 1 to 12r + 12.
int RingOf(int vertex) { return (vertex - 1) / kRingVertices; }

}  // namespace

TEST(VaseMesh, FirstRingIsTheBaseCircle) {
  const DecodedMesh mesh = DecodeEmbedded("vase");
  EXPECT_EQ(mesh.Vertex(1), (Coords{0, 37, -106}));
  EXPECT_EQ(mesh.Vertex(2), (Coords{-19, 32, -106}));
  EXPECT_EQ(mesh.Vertex(3), (Coords{-32, 18, -106}));
  EXPECT_EQ(mesh.Vertex(4), (Coords{-37, 0, -106}));
}

TEST(VaseMesh, RingsAreLevelCirclesTurningFromPlusYTowardsMinusX) {
  const DecodedMesh mesh = DecodeEmbedded("vase");
  int radiusMin = 1000, radiusMax = 0, zMin = 1000, zMax = -1000;
  for (int r = 0; r < kRings; ++r) {
    const int first = kRingVertices * r + 1;
    // A ring starts on +y, so its first vertex is (0, radius, z) and its y is the radius. The
    // vertices 3, 6 and 9 places on are quarter turns and must match exactly.
    const int radius = mesh.Vertex(first)[1];
    radiusMin = std::min(radiusMin, radius);
    radiusMax = std::max(radiusMax, radius);
    EXPECT_EQ(mesh.Vertex(first)[0], 0);
    EXPECT_EQ(mesh.Vertex(first + 3), (Coords{-radius, 0, mesh.Vertex(first)[2]}));
    EXPECT_EQ(mesh.Vertex(first + 6), (Coords{0, -radius, mesh.Vertex(first)[2]}));
    EXPECT_EQ(mesh.Vertex(first + 9), (Coords{radius, 0, mesh.Vertex(first)[2]}));
    for (int k = 0; k < kRingVertices; ++k) {
      const Coords& a = mesh.Vertex(first + k);
      const Coords& b = mesh.Vertex(first + (k + 1) % kRingVertices);
      EXPECT_EQ(a[2], mesh.Vertex(first)[2]);
      // The z part of the cross product of neighbouring vertices is positive for a turn from +y
      // towards -x. In ring 0 the first pair gives 0 * 32 - 37 * -19 = 703. The modulo pairs the
      // last vertex with the first.
      EXPECT_GT(a[0] * b[1] - a[1] * b[0], 0) << "ring " << r << " turns the wrong way at " << k;
    }
    zMin = std::min(zMin, mesh.Vertex(first)[2]);
    zMax = std::max(zMax, mesh.Vertex(first)[2]);
  }
  EXPECT_EQ(radiusMin, 10);
  EXPECT_EQ(radiusMax, 65);
  EXPECT_EQ(zMin, -106);
  EXPECT_EQ(zMax, 118);
  EXPECT_EQ(mesh.Vertex(1)[2], -106);
  // Vertex 145 is 12 * 12 + 1, the first of ring 12, so the top ring is stored in the middle of
  // the list.
  EXPECT_EQ(mesh.Vertex(145)[2], 118);
}

TEST(VaseMesh, BaseAndTopRingsAreClosedByTenTrianglesEach) {
  const DecodedMesh mesh = DecodeEmbedded("vase");
  int base = 0, top = 0;
  for (const Corners& f : mesh.faces) {
    const int r0 = RingOf(f[0]), r1 = RingOf(f[1]), r2 = RingOf(f[2]);
    // Faces that touch more than one ring belong to the bands, which have their own test.
    if (r0 != r1 || r1 != r2) continue;
    const std::array<int64_t, 3> n = WindingNormal(mesh, f);
    if (r0 == 0) {
      ++base;
      EXPECT_LT(n[2], 0);
    } else if (r0 == 12) {
      ++top;
      EXPECT_GT(n[2], 0);
    } else {
      ADD_FAILURE() << "a face inside ring " << r0;
    }
  }
  // A polygon of 12 corners splits into 12 - 2 = 10 triangles. The two caps and 24 bands of 24
  // faces make up the 596 faces.
  EXPECT_EQ(base, 10);
  EXPECT_EQ(top, 10);
}

// The bands link the rings into one chain from the base ring to the top
// ring: the order along the profile, not the storage order.
TEST(VaseMesh, BandsOfTwentyFourChainEveryRingFromBaseToTop) {
  const DecodedMesh mesh = DecodeEmbedded("vase");
  std::map<std::pair<int, int>, int> bands;
  for (const Corners& f : mesh.faces) {
    std::set<int> rings = {RingOf(f[0]), RingOf(f[1]), RingOf(f[2])};
    if (rings.size() == 1) continue;
    ASSERT_EQ(rings.size(), 2u);
    // The set is sorted, so a band has one key, lower ring number first, whichever corner its
    // faces start with.
    ++bands[{*rings.begin(), *rings.rbegin()}];
  }
  ASSERT_EQ(bands.size(), 24u);
  std::map<int, std::vector<int>> neighbours;
  for (const auto& [pair, faces] : bands) {
    // Twelve quads between two rings, at two triangles each.
    EXPECT_EQ(faces, 24);
    neighbours[pair.first].push_back(pair.second);
    neighbours[pair.second].push_back(pair.first);
  }
  EXPECT_EQ(neighbours[0].size(), 1u);
  EXPECT_EQ(neighbours[12].size(), 1u);
  // The walk never steps back to the ring it came from. No ring is numbered -1, so ring 0 takes
  // its first neighbour. The limit on visited ends the loop if the chain never reaches ring 12.
  int previous = -1, at = 0, visited = 1;
  while (at != 12 && visited <= kRings) {
    const std::vector<int>& next = neighbours[at];
    const int step = next[0] != previous ? next[0] : next[1];
    ASSERT_TRUE(at == 0 || next.size() == 2) << "ring " << at << " branches";
    previous = at;
    at = step;
    ++visited;
  }
  EXPECT_EQ(at, 12);
  // The start counts as one, so 24 steps make 25. A shorter path to ring 12 that left some rings
  // in a separate loop would fail here.
  EXPECT_EQ(visited, kRings);
}
