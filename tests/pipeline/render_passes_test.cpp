// The render passes: which faces each pass draws (thresholds, the bump
// pass's first position 140), the depth keys, the wiring of pose, scale and
// texture coordinates, and the mid-frame palette flashes per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "pipeline/render_passes.h"
#include "platform/vga.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"
#include "test_meshes.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;
// With every angle 0 and the distance 256, a vertex at z = 0 lands on the
// screen at its own x and y (plus the centre), and the normals' extra half
// turns cancel out.
constexpr int16_t kFlatDistance = 256;
constexpr int16_t kCenter = 100;

enum class Pass { kEnv, kFlash, kBump };

void Draw(Pass pass, int16_t distance = kFlatDistance, int16_t scale = 127) {
  switch (pass) {
    case Pass::kEnv:
      DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, 0, 0, 0, kCenter,
                    kCenter, distance, scale);
      break;
    case Pass::kFlash:
      DrawEnvObjectFlash(Vertices, Faces, VertexNormals, VertexCount, FaceCount, 0, 0, 0, kCenter,
                         kCenter, distance);
      break;
    case Pass::kBump:
      DrawBumpObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, 0, 0, 0, kCenter,
                     kCenter, distance, scale);
      break;
  }
}

class RenderPasses : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(ScreenBuffer, kUntouched, kImageBufferBytes);
    for (int i = 0; i < kTexture128Bytes; ++i) Texture128[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < kImageBufferBytes; ++i) Texture256[i] = static_cast<uint8_t>(i ^ (i >> 8));
    std::memset(&TexCoords[1], 0, kBlockBytes);
    status.position.store(0);
    status.row.store(1);
    MusicStatus = &status;
  }
  void TearDown() override { MusicStatus = nullptr; }

  static bool AnythingDrawn() {
    for (int i = 0; i < kImageBufferBytes; ++i) {
      if (ScreenBuffer[i] != kUntouched) return true;
    }
    return false;
  }
  static uint8_t Pixel(int x, int y) { return ScreenBuffer[320 * (kCenter + y) + kCenter + x]; }

  PlayerStatus status;
};

// One face with the given screen corners (z = 0) behind `farFaces`
// faces that can never be drawn (all corners one far vertex), so that it
// sorts last.
void SetFaceBehindFarOnes(std::array<int, 6> corners, int farFaces) {
  std::vector<Vec3> v = {{corners[0], corners[1], 0}, {corners[2], corners[3], 0},
                         {corners[4], corners[5], 0}, {0, 0, 1000}};
  std::vector<Face> f(static_cast<size_t>(farFaces), Face{4, 4, 4});
  f.push_back({1, 2, 3});
  SetMesh(v, f);
}

TEST_F(RenderPasses, WindingThresholdsOfThePasses) {
  struct Case {
    std::array<int, 6> corners;
    bool env, flash, bump;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 11, 0}, true, true, true},       // winding -11
      {{0, 0, 0, 1, 10, 0}, true, false, true},      // -10
      {{0, 0, 0, 10, 10, 0}, true, true, true},      // -100
      {{0, 0, 5, 0, 10, 0}, false, false, false},    // 0: edge-on
      {{0, 0, 10, 0, 0, 10}, false, false, false},   // 100: turned away
      {{0, 0, 0, 200, 300, 0}, false, false, false}, // -60000 wraps to 5536
  };
  for (const Case& c : cases) {
    for (Pass pass : {Pass::kEnv, Pass::kFlash, Pass::kBump}) {
      SetFaceBehindFarOnes(c.corners, 139);
      std::memset(ScreenBuffer, kUntouched, kImageBufferBytes);
      Draw(pass);
      bool expected = pass == Pass::kEnv ? c.env : pass == Pass::kFlash ? c.flash : c.bump;
      EXPECT_EQ(AnythingDrawn(), expected)
          << "pass " << static_cast<int>(pass) << " corners " << c.corners[2] << "," << c.corners[3]
          << " " << c.corners[4] << "," << c.corners[5];
    }
  }
}

TEST_F(RenderPasses, EnvPassReadsTheHalvedCoordinatesAtTheCentredCorners) {
  SetFaceBehindFarOnes({0, 0, 0, 10, 10, 0}, 0);  // zero normals: EnvCoords (128, 128)
  Draw(Pass::kEnv);
  EXPECT_EQ(EnvCoords[1].u, 128);
  EXPECT_EQ(Pixel(0, 0), Texture128[64 * 128 + 64]);
  EXPECT_EQ(Pixel(5, 2), Texture128[64 * 128 + 64]);
  EXPECT_EQ(Pixel(-1, 0), kUntouched);
}

// 140 faces or fewer at depths 1, 2, ... (face f at z = f), all facing the
// viewer over the same screen area; TexCoords of face f: (f, texY).
void SetStackOfFaces(int faceCount, int32_t texY) {
  std::vector<Vec3> v;
  std::vector<Face> f;
  for (int face = 1; face <= faceCount; ++face) {
    v.push_back({-40, -40, face});
    v.push_back({-40, 40, face});
    v.push_back({40, -40, face});
    auto first = static_cast<uint16_t>(3 * face - 2);
    f.push_back({first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)});
  }
  SetMesh(v, f);
  for (int i = 1; i <= VertexCount; ++i) TexCoords[i] = {(i + 2) / 3, texY, 0};
}

TEST_F(RenderPasses, BumpPassStartsAtSortedPosition140) {
  SetStackOfFaces(139, -128);
  Draw(Pass::kBump);
  EXPECT_FALSE(AnythingDrawn());

  // With 140 faces only the nearest, face 1, is drawn: its texel (1, 0) of
  // the bump map, then shaded by the environment map at (64, 64).
  SetStackOfFaces(140, -128);
  Draw(Pass::kBump);
  uint8_t bump = Texture256[0 * 256 + 1];
  EXPECT_EQ(Pixel(-10, -10), static_cast<uint8_t>(Texture128[64 * 128 + 64 + bump] + 128));
  EXPECT_EQ(FaceOrder[140].face, 1);
}

TEST_F(RenderPasses, BumpTextureRowIsTexCoordsYPlus128) {
  struct Case {
    int32_t texY;
    int row;
  };
  for (Case c : {Case{-128, 0}, Case{127, 255}, Case{0, 128}}) {
    SetStackOfFaces(140, c.texY);
    std::memset(ScreenBuffer, kUntouched, kImageBufferBytes);
    Draw(Pass::kBump);
    uint8_t bump = Texture256[c.row * 256 + 1];
    EXPECT_EQ(Pixel(-10, -10), static_cast<uint8_t>(Texture128[64 * 128 + 64 + bump] + 128))
        << "TexCoords y " << c.texY;
  }
}

TEST_F(RenderPasses, DepthKeys) {
  // Faces 1 and 2 share corner a (z 5); their other corners differ.
  SetMesh({{0, 0, 5}, {0, 1, 100}, {1, 0, -40}, {0, 2, 7}, {2, 0, 9}}, {{1, 2, 3}, {1, 4, 5}});
  Draw(Pass::kFlash);
  EXPECT_EQ(FaceOrder[1].key, 5);
  EXPECT_EQ(FaceOrder[2].key, 5);
  Draw(Pass::kEnv);
  EXPECT_EQ(FaceOrder[1].face, 1);  // 5 + 100 - 40 = 65 is farther than 5 + 7 + 9 = 21
  EXPECT_EQ(FaceOrder[1].key, 65);
  EXPECT_EQ(FaceOrder[2].key, 21);
}

TEST_F(RenderPasses, PoseReachesVerticesNormalsProjectionAndScale) {
  SetMesh({{100, 0, 0}, {65535, 0, 0}, {0, 0, 0}}, {{1, 2, 3}});
  VertexNormals[1] = {100, 0, 0};
  // A quarter turn about y: the vertex comes to the viewer, the normal,
  // turned by an extra half turn about every axis, goes the other way.
  DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, 0, 256, 0, kCenter,
                kCenter, kFlatDistance, 127);
  EXPECT_EQ(ViewVertices[1].z, -100);
  EXPECT_EQ(ViewNormals[1].z, 100);

  // The distance is read as unsigned: -1 is 65535.
  Draw(Pass::kEnv, -1);
  EXPECT_EQ(ViewVertices[2].x, 256);

  // The scale: 80 in this call, always 127 in the flashing pass.
  Draw(Pass::kEnv, kFlatDistance, 80);
  EXPECT_EQ(EnvCoords[1].u, 169);  // EnvTable[100 * 80 / 101 + 128]
  Draw(Pass::kFlash);
  EXPECT_EQ(EnvCoords[1].u, 214);  // EnvTable[100 * 127 / 101 + 128]
}

class PaletteFlashes : public RenderPasses {
 protected:
  void SetUp() override {
    RenderPasses::SetUp();
    std::memset(ShownPalette, 1, kPaletteBytes);
    std::memset(BasePalette, 2, kPaletteBytes);
    std::memset(SparePalette, 3, kPaletteBytes);
    // An upload announces a fixed number of display changes; calibrate it
    // with one upload of our own, then count the passes' uploads by it.
    uint32_t before = VgaGeneration;
    UploadPalette(BasePalette);
    changesPerUpload = VgaGeneration - before;
    ASSERT_GT(changesPerUpload, 0u);
    std::memset(Vga.dac, 0, sizeof Vga.dac);
  }

  uint32_t changesPerUpload = 0;
  // The value the DAC holds everywhere, or -1 when it is mixed.
  static int DacFill() {
    for (uint8_t b : Vga.dac) {
      if (b != Vga.dac[0]) return -1;
    }
    return Vga.dac[0];
  }
};

TEST_F(PaletteFlashes, UploadsPerFrameDependOnlyOnTheFacesVisited) {
  struct Case {
    Pass pass;
    int faces;
    uint16_t row;
    uint32_t uploads;
    int palette;  // the fill of the palette that landed; 0 when none did
  };
  const Case cases[] = {
      {Pass::kFlash, 255, 0, 0, 0},  {Pass::kFlash, 256, 0, 1, 1},  {Pass::kFlash, 256, 5, 1, 2},
      {Pass::kFlash, 1867, 8, 7, 1}, {Pass::kFlash, 1867, 63, 7, 2}, {Pass::kBump, 139, 0, 0, 0},
      {Pass::kBump, 159, 0, 0, 0},   {Pass::kBump, 160, 0, 1, 3},   {Pass::kBump, 224, 4, 3, 3},
      {Pass::kBump, 224, 6, 3, 1},   {Pass::kEnv, 1867, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Faces that are never drawn: the flashes count culled faces too.
    SetMesh({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, std::vector<Face>(static_cast<size_t>(c.faces), Face{1, 2, 3}));
    std::memset(Vga.dac, 0, sizeof Vga.dac);
    status.row.store(c.row);
    PatternRow = 200;
    uint32_t before = VgaGeneration;
    Draw(c.pass);
    uint32_t changes = VgaGeneration - before;
    SCOPED_TRACE(testing::Message() << "pass " << static_cast<int>(c.pass) << ", " << c.faces
                                    << " faces, row " << c.row);
    EXPECT_EQ(changes, c.uploads * changesPerUpload);
    EXPECT_EQ(DacFill(), c.palette);
    EXPECT_EQ(PatternRow, c.uploads > 0 ? c.row : 200);  // polled before each upload
  }
}

// What a mesh file that passed LoadMesh's checks may still hold: faces
// within the vertex count, but any coordinates and normals at all. Every pass
// draws it with its arithmetic wrapping, inside its buffers (the sanitizer
// builds check that), and still sorts every face once.
TEST_F(RenderPasses, ArbitraryCoordinatesWithValidFacesDrawInsideTheBuffers) {
  std::mt19937 random(2024);
  for (Pass pass : {Pass::kEnv, Pass::kFlash, Pass::kBump}) {
    for (int round = 0; round < 4; ++round) {
      BuildTestSphere();
      for (int i = 1; i <= VertexCount; ++i) {
        Vertices[i] = {static_cast<int32_t>(random()), static_cast<int32_t>(random()),
                       static_cast<int32_t>(random())};
        VertexNormals[i] = {static_cast<int32_t>(random()), static_cast<int32_t>(random()),
                            static_cast<int32_t>(random())};
        TexCoords[i] = {static_cast<int32_t>(random()), static_cast<int32_t>(random()), 0};
      }
      Draw(pass, static_cast<int16_t>(random()), static_cast<int16_t>(random()));
      std::vector<int> sorted;
      for (int i = 1; i <= FaceCount; ++i) sorted.push_back(FaceOrder[i].face);
      std::sort(sorted.begin(), sorted.end());
      for (int i = 1; i <= FaceCount; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i - 1)], i) << round;
    }
  }
}

}  // namespace
