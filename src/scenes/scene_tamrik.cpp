// The third text object, "tamrik": a light-mapped word that rocks and slides
// from right to left over the blurred backdrop, while the whole frame pulses
// in size and brightness at rows 0 and 32 of every pattern.
#include <cstring>

#include "data/embedded_data.h"
#include "effects/blur_filters.h"
#include "effects/light_map.h"
#include "effects/packed_images.h"
#include "effects/zoomer.h"
#include "pipeline/object_pose.h"
#include "pipeline/render_passes.h"
#include "scenes/light_ramp.h"
#include "scenes/palette_scaling.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/mesh_file_store.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

int16_t TamrikLevel = 0;
int16_t TamrikZoom = 0;
int16_t TamrikRockPhase = 0;

namespace {

constexpr int16_t kNormalLevel = 64;
constexpr int16_t kPulseLevel = 128;
constexpr int16_t kPulseZoom = 64;   // fourfold magnification
constexpr int16_t kPlainZoom = 256;  // 1:1
constexpr int32_t kStartOffset = 600;

// Backdrop entries 0-63 in dark red and violet, light-map entries 64-95 from
// black through blue to pale cyan, the rest black.
void BuildTamrikPalette() {
  std::memset(BasePalette, 0, kPaletteBytes);
  for (int i = 0; i < 64; ++i) {
    BasePalette[3 * i] = static_cast<uint8_t>(i);
    BasePalette[3 * i + 2] = static_cast<uint8_t>(i / 2);
  }
  for (int i = 0; i < 32; ++i) {
    const int green = TamrikGreenLevel(i);
    uint8_t* entry = BasePalette + 3 * (64 + i);
    entry[0] = static_cast<uint8_t>(green / 2);
    entry[1] = static_cast<uint8_t>(green);
    entry[2] = LightRampLevel(i, 8);
  }
}

// Adds `offset` to the x of vertices 1 to VertexCount.
void ShiftVerticesX(int32_t offset) {
  for (int i = 1; i <= VertexCount; ++i) {
    Vertices[i].x = static_cast<int32_t>(static_cast<uint32_t>(Vertices[i].x) +
                                         static_cast<uint32_t>(offset));
  }
}

}  // namespace

// Set-up, then frames until the last two rows of position 6.
void SceneTamrik() {
  CurrentSceneName = "tamrik";
  VertexCount = 104;
  FaceCount = 184;
  LoadMesh("tamrik");
  BuildLightMap(Texture128, 31, 31, 64);
  BuildTamrikPalette();
  std::memcpy(ShownPalette, BasePalette, kPaletteBytes);
  TamrikRockPhase = 0;
  ClearBuffer(ScreenBuffer, 65535);
  ShiftVerticesX(kStartOffset);  // starts far off to the right
  BuildBackdrop(PackedPicture, Texture256, 2);
  BlurBytes320(Texture256, 64320);
  AngleA = 768;
  AngleB = 0;
  AngleC = 0;
  CenterX = 160;
  CenterY = 100;
  Distance = 160;
  TamrikLevel = kPulseLevel;  // the scene opens with a full pulse
  TamrikZoom = kPulseZoom;

  for (;;) {
    NextFrame();
    // One model unit per timer tick, whatever the frame rate.
    ShiftVerticesX(-static_cast<int32_t>(FrameStep4 >> 2));
    if (TamrikLevel < kNormalLevel) ++TamrikLevel;
    TamrikRockPhase = static_cast<int16_t>((TamrikRockPhase + 12) & 1023);
    AngleA = static_cast<int16_t>(SineTable[TamrikRockPhase] / 2 + 768);
    CopyImage(Texture256, ScreenBuffer);
    DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB, AngleC,
                  CenterX, CenterY, Distance, 120);
    WaitRetrace();
    UploadPalette(ShownPalette);  // computed at the end of the previous frame
    if ((PatternRow & 31) == 0) {
      // Every frame of rows 0 and 32 restarts the pulse.
      TamrikZoom = kPulseZoom;
      TamrikLevel = kPulseLevel;
    }
    DrawZoom(static_cast<uint16_t>(TamrikZoom));
    if (TamrikZoom < kPlainZoom) {
      TamrikZoom = static_cast<int16_t>(TamrikZoom + 2 * FrameStep);
      if (TamrikZoom > kPlainZoom) TamrikZoom = kPlainZoom;
    }
    if (TamrikLevel > kNormalLevel) TamrikLevel = static_cast<int16_t>(TamrikLevel - FrameStep);
    if (SongPosition == 6 && PatternRow > 31) {
      // The final fade, down to 1, at which every entry shows black.
      if (TamrikLevel > 1) TamrikLevel = static_cast<int16_t>(TamrikLevel - FrameStepHalf);
      if (TamrikLevel < 1) TamrikLevel = 1;
    } else if (TamrikLevel < kNormalLevel) {
      TamrikLevel = kNormalLevel;
    }
    ScalePalette(ShownPalette, BasePalette, 0, 128, static_cast<uint16_t>(TamrikLevel), 6, 63);
    // Past position 6 too: a frame that skipped rows 62 and 63 (a stalled
    // machine) must not keep the scene on screen for a whole turn of the song.
    if ((SongPosition == 6 && PatternRow > 61) || SongPosition > 6) return;
  }
}
