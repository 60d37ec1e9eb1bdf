// Every mesh but the mask is closed: each edge is shared by exactly two
// faces that run along it in opposite directions, and the winding
// (b - a) x (c - a) points out, which makes the volume of every piece
// (every letter of a word) positive.
#include <gtest/gtest.h>

#include <string>

#include "mesh_topology.h"

class ClosedMesh : public testing::TestWithParam<const char*> {};

TEST_P(ClosedMesh, EveryEdgeHasOnePartnerRunningTheOtherWay) {
  const DecodedMesh mesh = DecodeEmbedded(GetParam());
  const auto edges = DirectedEdges(mesh);
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << edge.first << "->" << edge.second;
    const auto reverse = edges.find({edge.second, edge.first});
    ASSERT_NE(reverse, edges.end()) << edge.first << "->" << edge.second << " has no partner";
    EXPECT_EQ(reverse->second, 1);
  }
}

TEST_P(ClosedMesh, EveryPieceWindsOutwards) {
  const DecodedMesh mesh = DecodeEmbedded(GetParam());
  for (const std::vector<size_t>& piece : ConnectedPieces(mesh))
    EXPECT_GT(SignedVolume6(mesh, piece), 0) << "piece with face " << piece[0] + 1;
}

INSTANTIATE_TEST_SUITE_P(EmbeddedMeshes, ClosedMesh,
                         testing::Values("oxlin", "horblin", "sphere", "vase", "tamrik"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.param);
                         });
