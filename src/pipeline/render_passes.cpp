// The object render passes: one frame of the whole pipeline.
#include "pipeline/render_passes.h"

#include "pipeline/env_coords.h"
#include "pipeline/face_sort.h"
#include "pipeline/face_winding.h"
#include "pipeline/projection.h"
#include "pipeline/rotation.h"
#include "pipeline/triangle_fillers.h"
#include "pipeline/wrapping_arithmetic.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

namespace {

enum class DepthKey { kCornerSum, kCornerA };

constexpr int16_t kHalfTurn = 512;
constexpr int kFirstBumpPosition = 140;

// A face's corners and where they are on the screen.
struct ScreenFace {
  uint16_t corner[3];
  int16_t x[3], y[3];
};

// Rotation, projection, environment coordinates, keys and sort.
void PrepareFrame(const Vec3* vertices, const Face* faces, const Vec3* normals,
                  int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                  int16_t angleC, int16_t distance, int16_t scale, DepthKey key) {
  RotateVertices(vertices, ViewVertices, vertexCount, angleA, angleB, angleC);
  RotateVertices(normals, ViewNormals, vertexCount, Sub16(angleA, kHalfTurn),
                 Sub16(angleB, kHalfTurn), Sub16(angleC, kHalfTurn));
  ProjectVertices(ViewVertices, vertexCount, static_cast<uint16_t>(distance));
  ComputeEnvCoords(scale);
  for (int f = 1; f <= faceCount; ++f) {
    const Face& face = faces[f];
    int32_t depth = ViewVertices[face.a].z;
    if (key == DepthKey::kCornerSum) {
      depth = Add32(Add32(ViewVertices[face.b].z, ViewVertices[face.a].z), ViewVertices[face.c].z);
    }
    FaceOrder[f].face = static_cast<int16_t>(f);
    FaceOrder[f].key = depth;
  }
  SortFaces(FaceOrder, 1, faceCount);
}

// The face at sorted position k, its corners offset by the centre.
ScreenFace ScreenFaceAt(const Face* faces, int k, int16_t centerX, int16_t centerY) {
  const Face& face = faces[FaceOrder[k].face];
  ScreenFace s{{face.a, face.b, face.c}, {}, {}};
  for (int n = 0; n < 3; ++n) {
    const Vec3& p = ViewVertices[s.corner[n]];
    s.x[n] = Low16(Add32(p.x, centerX));
    s.y[n] = Low16(Add32(p.y, centerY));
  }
  return s;
}

// FaceWinding of the corners a, b, c.
int16_t WindingOf(const ScreenFace& s) {
  return FaceWinding(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2]);
}

// A corner's environment coordinates halved to the 128-wide map.
int16_t EnvU(uint16_t corner) { return static_cast<int16_t>(EnvCoords[corner].u >> 1); }
int16_t EnvV(uint16_t corner) { return static_cast<int16_t>(EnvCoords[corner].v >> 1); }

// The environment-mapped face, with a filler of the FillTexTriangle128 kind.
void FillWithEnvCoords(const ScreenFace& s, decltype(FillTexTriangle128)* filler) {
  const uint16_t* c = s.corner;
  filler(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], EnvU(c[0]), EnvV(c[0]), EnvU(c[1]),
         EnvV(c[1]), EnvU(c[2]), EnvV(c[2]));
}

// The bump texture over the face: u = TexCoords x, v = TexCoords y + 128.
void FillWithTexCoords(const ScreenFace& s) {
  const Vec3& ta = TexCoords[s.corner[0]];
  const Vec3& tb = TexCoords[s.corner[1]];
  const Vec3& tc = TexCoords[s.corner[2]];
  FillTexTriangle256(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], Low16(ta.x),
                     Low16(Add32(ta.y, 128)), Low16(tb.x), Low16(Add32(tb.y, 128)), Low16(tc.x),
                     Low16(Add32(tc.y, 128)));
}

// The mid-frame flash: the row decides which of two palettes is shown.
void FlashPalette(const uint8_t* onBeat, const uint8_t* offBeat) {
  PollMusicRow();
  UploadPalette(PatternRow % 4 == 0 ? onBeat : offBeat);
}

}  // namespace

// Env-mapped object, keyed by the sum of its corners' depths.
void DrawEnvObject(const Vec3* vertices, const Face* faces, const Vec3* normals,
                   int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                   int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance,
                   int16_t scale) {
  PrepareFrame(vertices, faces, normals, vertexCount, faceCount, angleA, angleB, angleC, distance,
               scale, DepthKey::kCornerSum);
  for (int k = 1; k <= faceCount; ++k) {
    ScreenFace s = ScreenFaceAt(faces, k, centerX, centerY);
    if (WindingOf(s) < 0) FillWithEnvCoords(s, FillTexTriangle128);
  }
}

// Env-mapped object keyed by corner a alone, with the beat flash every 256 positions.
void DrawEnvObjectFlash(const Vec3* vertices, const Face* faces, const Vec3* normals,
                        int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                        int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance) {
  PrepareFrame(vertices, faces, normals, vertexCount, faceCount, angleA, angleB, angleC, distance,
               127, DepthKey::kCornerA);
  for (int k = 1; k <= faceCount; ++k) {
    ScreenFace s = ScreenFaceAt(faces, k, centerX, centerY);
    if (WindingOf(s) < -10) FillWithEnvCoords(s, FillTexTriangle128);
    if (k % 256 == 0) FlashPalette(ShownPalette, BasePalette);
  }
}

// Bump-mapped object: the nearest faces only, texture then shade, with the
// beat flash every 32 positions.
void DrawBumpObject(const Vec3* vertices, const Face* faces, const Vec3* normals,
                    int16_t vertexCount, int16_t faceCount, int16_t angleA, int16_t angleB,
                    int16_t angleC, int16_t centerX, int16_t centerY, int16_t distance,
                    int16_t scale) {
  PrepareFrame(vertices, faces, normals, vertexCount, faceCount, angleA, angleB, angleC, distance,
               scale, DepthKey::kCornerSum);
  for (int k = kFirstBumpPosition; k <= faceCount; ++k) {
    ScreenFace s = ScreenFaceAt(faces, k, centerX, centerY);
    if (WindingOf(s) < 0) {
      FillWithTexCoords(s);
      FillWithEnvCoords(s, FillShadeTriangle);
    }
    if (k % 32 == 0) FlashPalette(SparePalette, ShownPalette);
  }
}
