// The three words: extruded capital letters 30 units thick, each letter a
// separate closed surface, with the extents and holes the scenes rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "mesh_topology.h"

namespace {

struct Word {
  const char* name;
  int letters;
  int holes;  // counters fully enclosed by a letter, in all
  int xMin, xMax, zMin, zMax;
};

constexpr Word kWords[] = {
    {"oxlin", 5, 2, -121, 125, -40, 40},
    {"horblin", 7, 0, -126, 123, -30, 30},
    {"tamrik", 6, 0, -252, 252, -36, 36},
};

// Names the word in test output instead of dumping its bytes.
void PrintTo(const Word& word, std::ostream* out) { *out << word.name; }

class TextMesh : public testing::TestWithParam<Word> {};

}  // namespace

TEST_P(TextMesh, BackHalfRepeatsTheFrontHalfThirtyUnitsBehind) {
  const DecodedMesh mesh = DecodeEmbedded(GetParam().name);
  const size_t half = mesh.vertices.size() / 2;
  for (size_t i = 0; i < half; ++i) {
    const Coords& front = mesh.vertices[i];
    const Coords& back = mesh.vertices[half + i];
    EXPECT_EQ(front[1], -15) << "vertex " << i + 1;
    EXPECT_EQ(back, (Coords{front[0], 15, front[2]})) << "vertex " << half + i + 1;
  }
}

TEST_P(TextMesh, SpansTheWordsExtents) {
  const Word& word = GetParam();
  const DecodedMesh mesh = DecodeEmbedded(word.name);
  int xMin = 1000, xMax = -1000, zMin = 1000, zMax = -1000;
  for (const Coords& v : mesh.vertices) {
    xMin = std::min(xMin, v[0]);
    xMax = std::max(xMax, v[0]);
    zMin = std::min(zMin, v[2]);
    zMax = std::max(zMax, v[2]);
  }
  EXPECT_EQ(xMin, word.xMin);
  EXPECT_EQ(xMax, word.xMax);
  EXPECT_EQ(zMin, word.zMin);
  EXPECT_EQ(zMax, word.zMax);
}

// A closed surface through h holes has Euler characteristic 2 - 2h.
TEST_P(TextMesh, EveryLetterIsOneSurfaceWithTheWordsHoles) {
  const Word& word = GetParam();
  const DecodedMesh mesh = DecodeEmbedded(word.name);
  const std::vector<std::vector<size_t>> letters = ConnectedPieces(mesh);
  ASSERT_EQ(static_cast<int>(letters.size()), word.letters);
  int holes = 0;
  for (const std::vector<size_t>& letter : letters) {
    const int chi = EulerCharacteristic(mesh, letter);
    EXPECT_EQ(chi % 2, 0);
    holes += (2 - chi) / 2;
  }
  EXPECT_EQ(holes, word.holes);
}

// The letters stand side by side along x, numbered from left to right.
TEST_P(TextMesh, LettersFollowEachOtherAlongX) {
  const DecodedMesh mesh = DecodeEmbedded(GetParam().name);
  int previousRight = -1000;
  for (const std::vector<size_t>& letter : ConnectedPieces(mesh)) {
    int left = 1000, right = -1000;
    for (size_t f : letter)
      for (int corner : mesh.faces[f]) {
        left = std::min(left, mesh.Vertex(corner)[0]);
        right = std::max(right, mesh.Vertex(corner)[0]);
      }
    EXPECT_GT(left, previousRight);
    previousRight = right;
  }
}

// Front faces face the viewer at -y, back faces +y, walls stand square.
TEST_P(TextMesh, CapsFaceFrontAndBackAndWallsStandUpright) {
  const DecodedMesh mesh = DecodeEmbedded(GetParam().name);
  for (const Corners& f : mesh.faces) {
    const int y0 = mesh.Vertex(f[0])[1], y1 = mesh.Vertex(f[1])[1], y2 = mesh.Vertex(f[2])[1];
    const std::array<int64_t, 3> n = WindingNormal(mesh, f);
    if (y0 == -15 && y1 == -15 && y2 == -15) {
      EXPECT_LT(n[1], 0);
    } else if (y0 == 15 && y1 == 15 && y2 == 15) {
      EXPECT_GT(n[1], 0);
    } else {
      EXPECT_EQ(n[1], 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EmbeddedMeshes, TextMesh, testing::ValuesIn(kWords),
                         [](const testing::TestParamInfo<Word>& param) { return param.param.name; });

// The program doubles tamrik's x while decoding: every x comes out even.
TEST(TamrikMesh, DecodesToEvenXWithItsFirstFrontAndBackCorner) {
  const DecodedMesh mesh = DecodeEmbedded("tamrik");
  for (const Coords& v : mesh.vertices) EXPECT_EQ(v[0] % 2, 0);
  EXPECT_EQ(mesh.Vertex(1), (Coords{-208, -15, -36}));
  EXPECT_EQ(mesh.Vertex(53), (Coords{-208, 15, -36}));
}
