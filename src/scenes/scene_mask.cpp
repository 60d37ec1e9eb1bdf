// The mask: a light-mapped relief mask rises over the blurred backdrop and
// swings, flashing to double brightness on every fourth row. Also gives the
// display its 200 rows back after the tunnel scene.
#include <cstring>

#include "data/embedded_data.h"
#include "effects/blur_filters.h"
#include "effects/light_map.h"
#include "effects/packed_images.h"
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

int16_t MaskSwingPhase = 0;

namespace {

// BasePalette: backdrop entries 0-63 in blue and violet, light-map entries
// 64-95 from black through teal to pale cyan, whitening toward the centre.
// ShownPalette entries 0-127: the flash, twice as bright; 128-255 untouched.
void BuildMaskPalettes() {
  std::memset(BasePalette, 0, kPaletteBytes);
  for (int i = 0; i < 64; ++i) {
    BasePalette[3 * i] = static_cast<uint8_t>(i / 2);
    BasePalette[3 * i + 2] = static_cast<uint8_t>(i);
  }
  for (int i = 0; i < 32; ++i) {
    int red = 0;
    if (i >= 17) {
      red = (i - 17) * 5 / 2;  // trunc((i - 17) * 2.5)
      if (red > 63) red = 63;
    }
    uint8_t* entry = BasePalette + 3 * (64 + i);
    entry[0] = static_cast<uint8_t>(red);
    entry[1] = LightRampLevel(i, 4);
    entry[2] = entry[1];
  }
  ScalePalette(ShownPalette, BasePalette, 0, 128, 2, 0, 63);
}

}  // namespace

// Set-up, then frames until the end of position 17.
void SceneMask() {
  CurrentSceneName = "mask";
  LoadMesh("mask");
  VertexCount = 997;
  FaceCount = 1867;
  BuildLightMap(Texture128, 32, 32, 64);
  BuildMaskPalettes();
  BuildBackdrop(PackedPicture, Texture256, 2);
  BlurBytes320(Texture256, 64320);
  AngleA = 768;
  AngleB = 0;
  AngleC = 960;
  CenterX = 160;
  CenterY = 300;  // below the screen; rises to the middle in 20 frames
  Distance = 150;
  MaskSwingPhase = 0;
  WaitRetrace();
  UploadPalette(ShownPalette);  // the scene opens bright
  SetScanLineRepeat(2);         // all 200 rows again after the tunnel scene
  SetSyncPolarity();
  PresentLetterbox(Texture256);  // the backdrop before the first frame

  for (;;) {
    NextFrame();
    if (CenterY > 100) CenterY = static_cast<int16_t>(CenterY - 10);
    MaskSwingPhase = static_cast<int16_t>((MaskSwingPhase + FrameStep4) & 1023);
    AngleB = CosineTable[MaskSwingPhase];
    AngleA = static_cast<int16_t>(CosineTable[MaskSwingPhase] / 2 + 768);
    AngleC = static_cast<int16_t>(AngleC + FrameStepDouble);
    CopyImage(Texture256, ScreenBuffer);
    // The pass flashes the palette itself, by the row, while it draws.
    DrawEnvObjectFlash(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB,
                       AngleC, CenterX, CenterY, Distance);
    WaitRetrace();
    PresentLetterbox(ScreenBuffer);
    WrapAngles();
    if ((SongPosition == 17 && PatternRow > 61) || SongPosition > 17) return;
  }
}
