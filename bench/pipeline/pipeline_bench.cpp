// One frame of each render pass on its scene's mesh and pose, and start-up's
// decoding of all six meshes with their normals and mesh files.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/bench_cpu_level.h"
#include "pipeline/decode_mesh.h"
#include "pipeline/env_coords.h"
#include "pipeline/face_sort.h"
#include "pipeline/face_winding.h"
#include "pipeline/projection.h"
#include "pipeline/render_passes.h"
#include "pipeline/rotation.h"
#include "pipeline/triangle_fillers.h"
#include "platform/dos_files.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"
#include "data/embedded_data.h"

namespace {

PlayerStatus benchStatus;

// One of the six embedded meshes by name.
const EmbeddedMesh& MeshNamed(const char* name) {
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) {
    if (std::strcmp(mesh.name, name) == 0) return mesh;
  }
  return EmbeddedMeshes[0];
}

// The mesh decoded into the blocks, textures with some content, a clean screen.
void PrepareScene(const char* meshName) {
  DosDriveCreate();
  DecodeMesh(MeshNamed(meshName));
  DosDriveRemove();
  for (int i = 0; i < kTexture128Bytes; ++i) Texture128[i] = static_cast<uint8_t>(64 + (i * 7 >> 5) % 16);
  for (int i = 0; i < kImageBufferBytes; ++i) Texture256[i] = static_cast<uint8_t>(i ^ (i >> 8));
  std::memset(ScreenBuffer, 0, kImageBufferBytes);
  benchStatus.row.store(0);
  MusicStatus = &benchStatus;
}

// The corners of one mask frame's drawn faces, as the pass hands them to
// the filler, and its unsorted depth keys.
struct MaskFrame {
  std::vector<std::array<int16_t, 12>> triangles;
  std::vector<FaceOrderEntry> keys;
};

// The mask scene's pose: swinging about A and B, AngleC turning. Phase 256
// is the middle of the swing (AngleA 768, AngleB 0).
struct MaskSwing {
  uint16_t phase = 256;
  int16_t angleC = 960;
  int16_t AngleA() const { return static_cast<int16_t>(CosineTable[phase] / 2 + 768); }
  int16_t AngleB() const { return CosineTable[phase]; }
  void Advance(int phaseStep, int angleCStep) {
    phase = static_cast<uint16_t>((phase + phaseStep) & 1023);
    angleC = static_cast<int16_t>((angleC + angleCStep) & 1023);
  }
};

// One frame of the mask pass at a pose, on the mesh already decoded.
void DrawMaskPose(const MaskSwing& pose) {
  DrawEnvObjectFlash(Vertices, Faces, VertexNormals, VertexCount, FaceCount, pose.AngleA(),
                     pose.AngleB(), pose.angleC, 160, 100, 150);
}

// What the pass drew and sorted at a pose, on the mesh already decoded.
MaskFrame CaptureMaskPose(const MaskSwing& pose) {
  DrawMaskPose(pose);
  MaskFrame frame;
  frame.keys.resize(static_cast<size_t>(FaceCount) + 1);
  for (int f = 1; f <= FaceCount; ++f) {
    frame.keys[size_t(f)].face = static_cast<int16_t>(f);
    frame.keys[size_t(f)].key = ViewVertices[Faces[f].a].z;
  }
  for (int k = 1; k <= FaceCount; ++k) {
    const Face& face = Faces[FaceOrder[k].face];
    std::array<int16_t, 12> t{};
    const uint16_t corners[3] = {face.a, face.b, face.c};
    for (int n = 0; n < 3; ++n) {
      t[size_t(2 * n)] = static_cast<int16_t>(ViewVertices[corners[n]].x + 160);
      t[size_t(2 * n + 1)] = static_cast<int16_t>(ViewVertices[corners[n]].y + 100);
      t[size_t(6 + 2 * n)] = static_cast<int16_t>(EnvCoords[corners[n]].u >> 1);
      t[size_t(7 + 2 * n)] = static_cast<int16_t>(EnvCoords[corners[n]].v >> 1);
    }
    if (FaceWinding(t[0], t[1], t[2], t[3], t[4], t[5]) < -10) frame.triangles.push_back(t);
  }
  return frame;
}

// The mask frame in the middle of the swing.
MaskFrame CaptureMaskFrame() {
  PrepareScene("mask");
  return CaptureMaskPose(MaskSwing{});
}

// `count` poses along the swing from phase 0, `phaseStep` and `angleCStep` apart.
std::vector<MaskFrame> CaptureMaskSwing(int count, int phaseStep, int angleCStep) {
  PrepareScene("mask");
  std::vector<MaskFrame> frames;
  MaskSwing pose{0};
  for (int n = 0; n < count; ++n) {
    frames.push_back(CaptureMaskPose(pose));
    pose.Advance(phaseStep, angleCStep);
  }
  return frames;
}

// The filling of one mask frame alone.
void BM_FillMaskFrameTriangles(benchmark::State& state) {
  MaskFrame frame = CaptureMaskFrame();
  for (auto _ : state) {
    for (const auto& t : frame.triangles) {
      FillTexTriangle128(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]);
    }
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = static_cast<double>(frame.triangles.size());
}
BENCHMARK(BM_FillMaskFrameTriangles);

// The filling of the mask in 16 poses of its swing, one frame per
// iteration: as in the scene, a frame's faces differ from the last frame's,
// so the branch predictor cannot learn one frame's faces as it does above.
void BM_FillMaskTrianglesManyPoses(benchmark::State& state, CpuLevel level) {
  const BenchAtLevel at(state, level);
  if (!at.running()) return;
  const std::vector<MaskFrame> poses = CaptureMaskSwing(16, 64, 96);
  size_t next = 0, triangles = 0;
  for (auto _ : state) {
    for (const auto& t : poses[next].triangles) {
      FillTexTriangle128(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]);
    }
    triangles += poses[next].triangles.size();
    next = (next + 1) % poses.size();
    benchmark::ClobberMemory();
  }
  state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kAvgIterations);
}
OXLIN_BENCHMARK_AT_EACH_LEVEL(BM_FillMaskTrianglesManyPoses);

// The sort of one mask frame's keys alone.
void BM_SortMaskFrameKeys(benchmark::State& state) {
  MaskFrame frame = CaptureMaskFrame();
  std::vector<FaceOrderEntry> entries;
  for (auto _ : state) {
    entries = frame.keys;
    SortFaces(entries.data(), 1, static_cast<int16_t>(entries.size() - 1));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SortMaskFrameKeys);

// The sorts of the mask's keys in 64 poses of its swing, one after another:
// the sort meets new keys every frame, as in the pass, so the branch
// predictor cannot learn one frame's scans as it does above. Per frame.
void BM_SortMaskKeysManyPoses(benchmark::State& state, CpuLevel level) {
  const BenchAtLevel at(state, level);
  if (!at.running()) return;
  const std::vector<MaskFrame> poses = CaptureMaskSwing(64, 16, 24);
  std::vector<FaceOrderEntry> entries;
  size_t next = 0;
  for (auto _ : state) {
    entries = poses[next].keys;
    next = (next + 1) % poses.size();
    SortFaces(entries.data(), 1, static_cast<int16_t>(entries.size() - 1));
    benchmark::ClobberMemory();
  }
}
OXLIN_BENCHMARK_AT_EACH_LEVEL(BM_SortMaskKeysManyPoses);

// One palette upload through the emulated DAC; the flashing passes make
// several per frame.
void BM_UploadPalette(benchmark::State& state) {
  for (auto _ : state) {
    UploadPalette(ShownPalette);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UploadPalette);

// The vase scene: AngleA and AngleB turn, AngleC 960, centre (160, 100), distance 300.
void BM_DrawEnvObjectVase(benchmark::State& state) {
  PrepareScene("vase");
  int16_t angleA = 768, angleB = 0;
  for (auto _ : state) {
    DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, angleA, angleB, 960, 160,
                  100, 300, 127);
    angleA = static_cast<int16_t>((angleA + 8) & 1023);
    angleB = static_cast<int16_t>((angleB + 12) & 1023);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawEnvObjectVase);

// The mask scene's pass along its swing, centre (160, 100), distance 150.
void DrawMaskFrames(benchmark::State& state) {
  PrepareScene("mask");
  MaskSwing pose{0};
  for (auto _ : state) {
    DrawMaskPose(pose);
    pose.Advance(8, 12);
    benchmark::ClobberMemory();
  }
}

void BM_DrawEnvObjectFlashMask(benchmark::State& state, CpuLevel level) {
  const BenchAtLevel at(state, level);
  if (at.running()) DrawMaskFrames(state);
}
OXLIN_BENCHMARK_AT_EACH_LEVEL(BM_DrawEnvObjectFlashMask);

// The finale: the sphere tumbling at its closest, distance 500.
void BM_DrawBumpObjectSphere(benchmark::State& state) {
  PrepareScene("sphere");
  for (int i = 1; i <= VertexCount; ++i) {
    TexCoords[i] = {37 + (Vertices[i].x + 125) * 178 / 250, 37 + (Vertices[i].z + 125) * 178 / 250, 0};
  }
  int16_t angleA = 490, angleB = 490;
  for (auto _ : state) {
    DrawBumpObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, angleA, angleB, 0, 160,
                   100, 500, 127);
    angleA = static_cast<int16_t>((angleA + 6) & 1023);
    angleB = static_cast<int16_t>((angleB + 12) & 1023);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawBumpObjectSphere);

// Start-up's six DecodeMesh calls: decoding, normals, dots and mesh files.
void BM_DecodeAllMeshes(benchmark::State& state) {
  DosDriveCreate();
  for (auto _ : state) {
    for (const EmbeddedMesh& mesh : EmbeddedMeshes) DecodeMesh(mesh);
    benchmark::ClobberMemory();
  }
  DosDriveRemove();
}
BENCHMARK(BM_DecodeAllMeshes)->Unit(benchmark::kMillisecond);

// The per-vertex stages of a pass on each mesh: both rotations, the
// projection and the map coordinates. "long_normals" counts the normals
// whose squared length is past the square-root table.
void BM_VertexStages(benchmark::State& state, const char* meshName) {
  PrepareScene(meshName);
  int16_t angleA = 768, angleB = 0;
  for (auto _ : state) {
    RotateVertices(Vertices, ViewVertices, VertexCount, angleA, angleB, 960);
    RotateVertices(VertexNormals, ViewNormals, VertexCount, static_cast<int16_t>(angleA - 512),
                   static_cast<int16_t>(angleB - 512), 448);
    ProjectVertices(ViewVertices, VertexCount, 300);
    ComputeEnvCoords(127);
    angleA = static_cast<int16_t>((angleA + 8) & 1023);
    angleB = static_cast<int16_t>((angleB + 12) & 1023);
    benchmark::ClobberMemory();
  }
  int longNormals = 0;
  for (int i = 1; i <= VertexCount; ++i) {
    const Vec3& n = VertexNormals[i];
    longNormals += int64_t{n.x} * n.x + int64_t{n.y} * n.y + int64_t{n.z} * n.z >= (1 << 14);
  }
  state.counters["vertices"] = VertexCount;
  state.counters["long_normals"] = longNormals;
}
BENCHMARK_CAPTURE(BM_VertexStages, mask, "mask");
BENCHMARK_CAPTURE(BM_VertexStages, vase, "vase");
BENCHMARK_CAPTURE(BM_VertexStages, sphere, "sphere");
BENCHMARK_CAPTURE(BM_VertexStages, tamrik, "tamrik");
BENCHMARK_CAPTURE(BM_VertexStages, oxlin, "oxlin");
BENCHMARK_CAPTURE(BM_VertexStages, horblin, "horblin");

}  // namespace
