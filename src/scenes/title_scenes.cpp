// The two title scenes: one word of the title each, an environment-mapped
// text object that spins, rocks and recedes over its own blurred smear, then
// fades to black and runs on in the dark until the cue.
#include <cstring>

#include "effects/blur_filters.h"
#include "pipeline/object_pose.h"
#include "pipeline/render_passes.h"
#include "scenes/palette_scaling.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/mesh_file_store.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

uint16_t TitleFadeLevel = 0;
uint16_t TitleRockPhase = 0;

namespace {

// What differs between the two title scenes.
struct TitleScene {
  const char* name;        // mesh name and CurrentSceneName
  int16_t vertexCount;
  int16_t faceCount;
  bool buildsRamp;         // oxlin writes the colour ramp; horblin reuses it
  bool waitsForPosition1;  // horblin starts with position 1
  uint8_t cuePosition;     // the position whose row 29 ends the scene
};

constexpr TitleScene kOxlin = {"oxlin", 92, 172, true, false, 0};
constexpr TitleScene kHorblin = {"horblin", 150, 272, false, true, 1};

constexpr int kRampEntries = 16;     // the only entries the scenes' pixels use (0-15)
constexpr uint16_t kFullBrightness = 64;

// Entries 0-15 of BasePalette: red 4i, blue 3i; green is left as it was (0).
void BuildTitleRamp() {
  for (int i = 0; i < kRampEntries; ++i) {
    BasePalette[3 * i] = static_cast<uint8_t>(4 * i);
    BasePalette[3 * i + 2] = static_cast<uint8_t>(3 * i);
  }
}

// Set-up, then frames until PatternRow > 28 (or the song has gone past the
// scene's position).
void RunTitleScene(const TitleScene& scene) {
  CurrentSceneName = scene.name;
  LoadMesh(scene.name);
  AngleA = 768;
  AngleB = 0;
  AngleC = 768;
  CenterX = 160;
  CenterY = 100;
  Distance = 100;
  TitleFadeLevel = 128;
  VertexCount = scene.vertexCount;
  FaceCount = scene.faceCount;
  if (scene.buildsRamp) BuildTitleRamp();
  std::memcpy(ShownPalette, BasePalette, kPaletteBytes);
  TitleRockPhase = 0;
  TickAccum3 = 0;  // the first frame waits for a full frame step
  ClearBuffer(ScreenBuffer, 65535);
  if (scene.waitsForPosition1) {
    // The previous scene's last picture stays on the screen meanwhile.
    while (SongPosition < 1) NextFrame();
  }

  for (;;) {
    NextFrame();
    Distance = static_cast<int16_t>(Distance + FrameStepDouble);
    AngleC = static_cast<int16_t>(AngleC + FrameStepDouble);
    // A step larger than what is left ends the fade at exactly 0.
    if (TitleFadeLevel != 0) {
      TitleFadeLevel = TitleFadeLevel > FrameStepHalf
                           ? static_cast<uint16_t>(TitleFadeLevel - FrameStepHalf)
                           : uint16_t{0};
    }
    if (TitleFadeLevel <= kFullBrightness) {
      ScalePalette(ShownPalette, BasePalette, 0, kRampEntries, TitleFadeLevel, 6, 255);
    }
    TitleRockPhase = static_cast<uint16_t>((TitleRockPhase + FrameStep * 4u) & 1023u);
    AngleA = static_cast<int16_t>(SineTable[TitleRockPhase] / 2 + 768);
    // Drawn over the blurred previous frame: nothing clears ScreenBuffer.
    DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB, AngleC,
                  CenterX, CenterY, Distance, 80);
    WaitRetrace();
    UploadPalette(ShownPalette);
    PresentLetterbox(ScreenBuffer);
    // After presenting: the smear becomes the next frame's background.
    BlurScreenWords();
    WrapAngles();
    // A frame long enough to skip rows 29-31 (a stalled machine) must not
    // carry the scene through the next position's: past its position it ends.
    if (PatternRow > 28 || SongPosition > scene.cuePosition) return;
  }
}

}  // namespace

// The first title word; builds the colour ramp that horblin reuses.
void SceneOxlin() { RunTitleScene(kOxlin); }

// The second title word; waits for song position 1 before its first frame.
void SceneHorblin() { RunTitleScene(kHorblin); }
