// See-through pixels inside the mask. The fillers leave no gap between the
// faces they draw; what shows the backdrop inside the mask's outline lies
// in faces that turn towards the viewer but that the render pass skips as
// too small from where they are seen (twice their area at most 10 pixels).
// How far such a pixel lies from the backdrop around the mask or in its
// openings tells a speck on an edge from a hole in the middle of the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pipeline/face_winding.h"
#include "pipeline/object_pose.h"
#include "pipeline/render_passes.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"
#include "shell/shared_buffers.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;
// No filler writes it: the light map holds 0 and 64-95.
constexpr uint8_t kUnwritten = 255;
// The flash pass draws a face whose winding is below this.
constexpr int kDrawnBelow = -10;
// A gap this many steps (left, right, up, down) or more from the backdrop
// outside or in an opening lies well inside the face, not on an edge.
constexpr int kDeepSteps = 6;

struct Gaps {
  int inDrawnFaces = 0;   // a filler left a pixel of a face it drew
  int inSkippedFaces = 0; // only faces too small to draw cover it
  int deep = 0;           // of both, those at least kDeepSteps from other backdrop
};

// Twice the signed area of a, b, p.
int64_t Side(const int32_t (&a)[2], const int32_t (&b)[2], int32_t px, int32_t py) {
  return static_cast<int64_t>(b[0] - a[0]) * (py - a[1]) - static_cast<int64_t>(b[1] - a[1]) * (px - a[0]);
}

// For every pixel, the lowest winding of the faces turned towards the
// viewer that cover it (their corner point in the face, edges included),
// or 0 where none does.
std::vector<int> CoveringWinding() {
  std::vector<int> winding(kPixels, 0);
  for (int f = 1; f <= FaceCount; ++f) {
    const uint16_t corners[3] = {Faces[f].a, Faces[f].b, Faces[f].c};
    int32_t c[3][2];
    for (int k = 0; k < 3; ++k) {
      c[k][0] = ViewVertices[corners[k]].x + CenterX;
      c[k][1] = ViewVertices[corners[k]].y + CenterY;
    }
    const int w = FaceWinding(static_cast<int16_t>(c[0][0]), static_cast<int16_t>(c[0][1]),
                              static_cast<int16_t>(c[1][0]), static_cast<int16_t>(c[1][1]),
                              static_cast<int16_t>(c[2][0]), static_cast<int16_t>(c[2][1]));
    if (w >= 0) continue;
    const int32_t left = std::max(std::min({c[0][0], c[1][0], c[2][0]}), 0);
    const int32_t right = std::min(std::max({c[0][0], c[1][0], c[2][0]}), kWidth - 1);
    const int32_t top = std::max(std::min({c[0][1], c[1][1], c[2][1]}), 0);
    const int32_t bottom = std::min(std::max({c[0][1], c[1][1], c[2][1]}), kHeight - 1);
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x)
        // Turned towards the viewer means counter-clockwise on the screen: inside is <= 0.
        if (Side(c[0], c[1], x, y) <= 0 && Side(c[1], c[2], x, y) <= 0 && Side(c[2], c[0], x, y) <= 0)
          winding[static_cast<size_t>(y * kWidth + x)] = std::min(winding[static_cast<size_t>(y * kWidth + x)], w);
  }
  return winding;
}

// Calls visit(j) for the pixels j left of, right of, above and below pixel i.
template <typename Visit>
void ForEachNeighbour(int i, Visit visit) {
  const int x = i % kWidth, y = i / kWidth;
  if (x > 0) visit(i - 1);
  if (x < kWidth - 1) visit(i + 1);
  if (y > 0) visit(i - kWidth);
  if (y < kHeight - 1) visit(i + kWidth);
}

// The unwritten pixels of `image` that the object encloses (the backdrop
// around it cannot reach them) and that lie wholly inside faces turned
// towards the viewer: gaps, unlike the eyes and the mouth, through which
// the inside of the mask, turned away, is seen.
Gaps FindGaps(const uint8_t* image, const std::vector<int>& winding) {
  std::vector<bool> reached(kPixels, false);
  std::vector<int> stack, piece;
  auto flood = [&](int start) {
    piece.clear();
    stack.assign(1, start);
    reached[static_cast<size_t>(start)] = true;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      piece.push_back(i);
      ForEachNeighbour(i, [&](int j) {
        if (!reached[static_cast<size_t>(j)] && image[j] == kUnwritten) {
          reached[static_cast<size_t>(j)] = true;
          stack.push_back(j);
        }
      });
    }
  };
  for (int i = 0; i < kPixels; ++i) {
    const int x = i % kWidth, y = i / kWidth;
    const bool border = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
    if (border && image[i] == kUnwritten && !reached[static_cast<size_t>(i)]) flood(i);
  }
  Gaps gaps;
  std::vector<int> gapPixels;
  for (int i = 0; i < kPixels; ++i) {
    if (image[i] != kUnwritten || reached[static_cast<size_t>(i)]) continue;
    flood(i);
    bool covered = true;
    for (int j : piece) covered = covered && winding[static_cast<size_t>(j)] < 0;
    if (!covered) continue;
    for (int j : piece) {
      gapPixels.push_back(j);
      if (winding[static_cast<size_t>(j)] < kDrawnBelow) {
        ++gaps.inDrawnFaces;
      } else {
        ++gaps.inSkippedFaces;
      }
    }
  }

  // Steps from the nearest unwritten pixel that is not a gap, spreading
  // outwards from all of them at once.
  std::vector<bool> isGap(kPixels, false);
  for (int j : gapPixels) isGap[static_cast<size_t>(j)] = true;
  std::vector<int> steps(kPixels, -1), front;
  for (int i = 0; i < kPixels; ++i)
    if (image[i] == kUnwritten && !isGap[static_cast<size_t>(i)]) {
      steps[static_cast<size_t>(i)] = 0;
      front.push_back(i);
    }
  for (size_t k = 0; k < front.size(); ++k) {
    const int i = front[k];
    ForEachNeighbour(i, [&](int j) {
      if (steps[static_cast<size_t>(j)] >= 0) return;
      steps[static_cast<size_t>(j)] = steps[static_cast<size_t>(i)] + 1;
      front.push_back(j);
    });
  }
  for (int j : gapPixels)
    if (steps[static_cast<size_t>(j)] < 0 || steps[static_cast<size_t>(j)] >= kDeepSteps) ++gaps.deep;
  return gaps;
}

class MaskPinholes : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    ParkMesh("mask");
  }
};

// Every frame of the scene is drawn again, with the same pose, on a screen
// that no filler has written. With the pass's rule kept, some front faces
// are always too small from where the swinging mask is seen; the mesh
// holds their see-through pixels to the 12656 (about 16 a frame) that its
// evened-out faces leave. Most are specks within a few pixels of the
// outline or an opening's edge, where the face turns to a slant; 4657
// (about 6 a frame) lie farther inside.
TEST_F(MaskPinholes, OnlyWhereThePassSkipsFacesTooSmallToDraw) {
  SongPlayFrom(14, 60);
  std::vector<uint8_t> saved(kPixels);
  int frames = 0;
  Gaps total;
  RunScene(SceneMask, [&](int frame) {
    if (frame == 0) return;
    std::memcpy(saved.data(), ScreenBuffer, saved.size());
    std::memset(ScreenBuffer, kUnwritten, saved.size());
    DrawEnvObjectFlash(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB, AngleC,
                       CenterX, CenterY, Distance);
    const Gaps gaps = FindGaps(ScreenBuffer, CoveringWinding());
    std::memcpy(ScreenBuffer, saved.data(), saved.size());
    ++frames;
    total.inDrawnFaces += gaps.inDrawnFaces;
    total.inSkippedFaces += gaps.inSkippedFaces;
    total.deep += gaps.deep;
  });
  std::printf("mask: %d see-through pixels in skipped faces, %d in drawn faces, over %d frames\n",
              total.inSkippedFaces, total.inDrawnFaces, frames);
  std::printf("mask: %d of them %d or more pixels from the backdrop outside and in the openings\n", total.deep,
              kDeepSteps);
  EXPECT_GT(frames, 700) << "the scene runs through positions 15-17";
  EXPECT_EQ(total.inDrawnFaces, 0);
  EXPECT_LE(total.inSkippedFaces, 12656);
  EXPECT_LE(total.deep, 4657);
}

// The search itself, on a picture made by hand: a square of two drawn
// faces with one pixel left out inside and a notch in its edge, and a
// column left out under a face too thin to draw, with pixels drawn round it.
TEST_F(MaskPinholes, FindsGapsInsideButNotNotchesInTheOutline) {
  const int16_t savedCount = FaceCount, savedX = CenterX, savedY = CenterY;
  std::vector<Face> savedFaces(Faces + 1, Faces + 4);
  std::vector<Vec3> savedVertices(ViewVertices + 1, ViewVertices + 8);
  CenterX = 0;
  CenterY = 0;
  // Counter-clockwise on the screen, so turned towards the viewer.
  const Vec3 corners[7] = {{10, 10, 0}, {10, 30, 0}, {30, 30, 0}, {30, 10, 0},
                           {40, 10, 0}, {40, 20, 0}, {41, 20, 0}};
  for (int i = 0; i < 7; ++i) ViewVertices[i + 1] = corners[i];
  Faces[1] = {1, 2, 3};
  Faces[2] = {1, 3, 4};
  Faces[3] = {5, 6, 7};  // winding -10: skipped
  FaceCount = 3;
  std::vector<uint8_t> image(kPixels, kUnwritten);
  for (int y = 10; y <= 30; ++y)
    for (int x = 10; x <= 30; ++x) image[static_cast<size_t>(y * kWidth + x)] = 64;
  image[20 * kWidth + 20] = kUnwritten;  // inside
  image[10 * kWidth + 20] = kUnwritten;  // on the edge, open to the backdrop
  for (int y = 9; y <= 21; ++y)
    for (int x = 39; x <= 41; ++x) image[static_cast<size_t>(y * kWidth + x)] = (x == 40 && y >= 10 && y <= 20) ? kUnwritten : 70;
  const Gaps gaps = FindGaps(image.data(), CoveringWinding());
  EXPECT_EQ(gaps.inDrawnFaces, 1);
  EXPECT_EQ(gaps.inSkippedFaces, 11);
  // The pixel inside is 10 steps from the notch; the column, 2 from the
  // backdrop beside the pixels drawn round it.
  EXPECT_EQ(gaps.deep, 1);

  FaceCount = savedCount;
  std::copy(savedFaces.begin(), savedFaces.end(), Faces + 1);
  std::copy(savedVertices.begin(), savedVertices.end(), ViewVertices + 1);
  CenterX = savedX;
  CenterY = savedY;
}

}  // namespace
