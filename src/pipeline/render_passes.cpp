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

// A corner as the draw loop reads it: where it is on the screen and its
// environment coordinates halved to the 128-wide map.
struct ScreenCorner {
  int16_t x, y, u, v;
};

// The corners of vertices 1..CornersReady, worked out once per frame instead
// of once per face that names them. Nothing the draw loop does changes
// ViewVertices or EnvCoords, so they are what the faces would read.
ScreenCorner Corners[kMaxVertices + 1];
int32_t CornersReady = 0;

// A vertex's corner, offset by the centre.
ScreenCorner CornerOf(uint16_t vertex, int16_t centerX, int16_t centerY) {
  const Vec3& p = ViewVertices[vertex];
  return {Low16(Add32(p.x, centerX)), Low16(Add32(p.y, centerY)),
          static_cast<int16_t>(EnvCoords[vertex].u >> 1),
          static_cast<int16_t>(EnvCoords[vertex].v >> 1)};
}

void PrepareCorners(int16_t vertexCount, int16_t centerX, int16_t centerY) {
  CornersReady = vertexCount < 0 ? 0 : (vertexCount > kMaxVertices ? kMaxVertices : vertexCount);
  for (int i = 1; i <= CornersReady; ++i) Corners[i] = CornerOf(static_cast<uint16_t>(i), centerX, centerY);
}

// A face's corner; one outside the mesh's vertices is read where it points.
ScreenCorner CornerAt(uint16_t vertex, int16_t centerX, int16_t centerY) {
  if (vertex >= 1 && vertex <= CornersReady) return Corners[vertex];
  return CornerOf(vertex, centerX, centerY);
}

// A face's corners and where they are on the screen.
struct ScreenFace {
  uint16_t corner[3];
  ScreenCorner at[3];
};

// The face at sorted position k.
ScreenFace ScreenFaceAt(const Face* faces, int k, int16_t centerX, int16_t centerY) {
  const Face& face = faces[FaceOrder[k].face];
  return {{face.a, face.b, face.c},
          {CornerAt(face.a, centerX, centerY), CornerAt(face.b, centerX, centerY),
           CornerAt(face.c, centerX, centerY)}};
}

// FaceWinding of the corners a, b, c.
int16_t WindingOf(const ScreenFace& s) {
  const ScreenCorner* c = s.at;
  return FaceWinding(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
}

// The environment-mapped face, with a filler of the FillTexTriangle128 kind.
void FillWithEnvCoords(const ScreenFace& s, decltype(FillTexTriangle128)* filler) {
  const ScreenCorner* c = s.at;
  filler(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[0].u, c[0].v, c[1].u, c[1].v, c[2].u,
         c[2].v);
}

// The bump texture over the face: u = TexCoords x, v = TexCoords y + 128.
void FillWithTexCoords(const ScreenFace& s) {
  const Vec3& ta = TexCoords[s.corner[0]];
  const Vec3& tb = TexCoords[s.corner[1]];
  const Vec3& tc = TexCoords[s.corner[2]];
  const ScreenCorner* c = s.at;
  FillTexTriangle256(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, Low16(ta.x),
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
  PrepareCorners(vertexCount, centerX, centerY);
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
  PrepareCorners(vertexCount, centerX, centerY);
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
  PrepareCorners(vertexCount, centerX, centerY);
  for (int k = kFirstBumpPosition; k <= faceCount; ++k) {
    ScreenFace s = ScreenFaceAt(faces, k, centerX, centerY);
    if (WindingOf(s) < 0) {
      FillWithTexCoords(s);
      FillWithEnvCoords(s, FillShadeTriangle);
    }
    if (k % 32 == 0) FlashPalette(SparePalette, ShownPalette);
  }
}
