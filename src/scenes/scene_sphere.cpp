// The finale: a two-layer tunnel, a bump-mapped sphere that flies in,
// tumbles and sinks away, the captions, and a joint fade of picture and
// music.
#include <cstring>

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/text.h"
#include "effects/tunnel_layers.h"
#include "pipeline/object_pose.h"
#include "pipeline/render_passes.h"
#include "scenes/bump_coordinate.h"
#include "scenes/palette_scaling.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/mesh_file_store.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

int16_t SphereFadeLevel = 0;
int16_t SphereFlashLevel = 0;

namespace {

// Captions, length-prefixed.
constexpr uint8_t kBump[] = {4, 'B', 'U', 'M', 'P'};
constexpr uint8_t kRodovu[] = {11, 'R', ' ', 'O', ' ', 'D', ' ', 'O', ' ', 'V', ' ', 'U'};
constexpr uint8_t kTitle[] = {25,  'R', ' ', 'O', ' ', 'Z', ' ', 'E', ' ', 'V', ' ', ' ', ' ',
                              'A', ' ', 'V', ' ', 'A', ' ', 'V', ' ', 'A', ' ', 'Z', ' ', 'O'};
static_assert(sizeof kRodovu == 1 + kRodovu[0] && sizeof kTitle == 1 + kTitle[0]);

constexpr int16_t kClosestDistance = 500;

// The low 16 bits of a 32-bit coordinate, as a signed value.
int16_t Low16(int32_t value) { return static_cast<int16_t>(value); }

// TexCoords u and v of vertices 1 to VertexCount: distances in the x-z and
// y-z planes from (smallest coordinate, minus the smallest z), the smallest
// coordinates taken together with 0.
void ComputeBumpTexCoords() {
  int16_t mx = 0;
  int16_t my = 0;
  int16_t mz = 0;
  for (int i = 1; i <= VertexCount; ++i) {
    if (Vertices[i].x < mx) mx = Low16(Vertices[i].x);
    if (Vertices[i].y < my) my = Low16(Vertices[i].y);
    if (Vertices[i].z < mz) mz = Low16(Vertices[i].z);
  }
  for (int i = 1; i <= VertexCount; ++i) {
    auto dx = static_cast<int16_t>(Low16(Vertices[i].x) - mx);
    auto dy = static_cast<int16_t>(Low16(Vertices[i].y) - my);
    auto dz = static_cast<int16_t>(Low16(Vertices[i].z) + mz);  // plus, as the formula has it
    TexCoords[i].x = BumpCoordinate(dx, dz);
    TexCoords[i].y = BumpCoordinate(dy, dz);
  }
}

// Tunnel entries a + 8b mixing layer a into blue and layer b into red; the
// sphere's shading 128-140 in green and teal; grey caption levels 144-151.
void BuildSpherePalette() {
  std::memset(BasePalette, 0, kPaletteBytes);
  for (int layerB = 0; layerB < 8; ++layerB) {
    for (int layerA = 0; layerA < 8; ++layerA) {
      uint8_t* entry = BasePalette + 3 * (8 * layerB + layerA);
      int blue = 9 * layerA + 6 * layerB;
      entry[0] = static_cast<uint8_t>(9 * layerB);
      entry[2] = static_cast<uint8_t>(blue > 63 ? 63 : blue);
    }
  }
  for (int i = 0; i <= 12; ++i) {
    uint8_t* entry = BasePalette + 3 * (128 + i);
    entry[1] = static_cast<uint8_t>(i * 525 / 100);  // trunc(i * 5.25)
    entry[2] = static_cast<uint8_t>(i * 391 / 100);  // trunc(i * 3.91)
  }
  for (int i = 0; i < 8; ++i) {
    std::memset(BasePalette + 3 * (144 + i), 8 * i, 3);
  }
}

// Column 319 of the 200 rows set to 0.
void BlackenLastColumn() {
  for (int y = 0; y < 200; ++y) ScreenBuffer[320 * y + 319] = 0;
}

}  // namespace

// Set-up, then frames until row 30 of position 27.
void SceneSphere() {
  CurrentSceneName = "sphere";
  VertexCount = 114;
  FaceCount = 224;
  LoadMesh("sphere");
  ComputeBumpTexCoords();
  BuildBumpTexture(PackedPicture, Texture256);
  UnpackNibbles(PackedTexture, Texture128, 0);  // the tunnel's and the sphere's texture
  BuildSpherePalette();
  ScalePalette(SparePalette, BasePalette, 0, 256, 2, 0, 63);
  std::memcpy(ShownPalette, BasePalette, kPaletteBytes);
  AngleA = 490;
  AngleB = 490;
  AngleC = 0;
  CenterX = 160;
  CenterY = 100;
  Distance = 5000;
  TunnelShiftU = 0;
  TunnelShiftV = 0;
  TunnelShiftStep = 512;
  SphereFadeLevel = 64;
  SphereFlashLevel = 64;

  for (;;) {
    NextFrame();
    DrawTunnelDoubled();
    if (SongPosition > 19) {
      if (Distance > kClosestDistance) Distance = static_cast<int16_t>(Distance - 4 * FrameStepDouble);
      if (Distance < kClosestDistance) Distance = kClosestDistance;
      DrawBumpObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB,
                     AngleC, CenterX, CenterY, Distance, 127);
    }
    if (SongPosition == 21 && (PatternRow & 7) > 3) DrawTextSolid(280, 10, kBump);
    if (SongPosition > 23) {
      // The sphere sinks; the beat flash dies down to the normal palette.
      CenterY = static_cast<int16_t>(CenterY + (FrameStepDouble >> 3));
      SphereFlashLevel = static_cast<int16_t>(SphereFlashLevel - (FrameStepDouble >> 2));
      if (SphereFlashLevel < 32) SphereFlashLevel = 32;
      if ((SphereFadeLevel >> 1) < SphereFlashLevel) {
        SphereFlashLevel = static_cast<int16_t>(SphereFadeLevel >> 1);
      }
    }
    WaitRetrace();
    UploadPalette((PatternRow & 3) == 0 ? SparePalette : ShownPalette);
    if (SongPosition > 25) DrawTextSolid(97, 50, kRodovu);
    if ((SongPosition > 25 && PatternRow > 31) || SongPosition > 26) {
      DrawTextSolid(15, 110, kTitle);
    }
    BlackenLastColumn();
    PresentLetterbox(ScreenBuffer);
    AngleA = static_cast<int16_t>(AngleA + (FrameStepDouble >> 1));
    AngleB = static_cast<int16_t>(AngleB + FrameStepDouble);
    WrapAngles();
    if (SongPosition > 26) {
      // The tunnel decelerates to a standstill. The step is unsigned: a
      // subtraction that would go below 0 stops at 0 instead of wrapping.
      auto slowdown = static_cast<uint16_t>(FrameStepDouble >> 1);
      if (TunnelShiftStep > 0) {
        TunnelShiftStep = TunnelShiftStep > slowdown
                              ? static_cast<uint16_t>(TunnelShiftStep - slowdown)
                              : uint16_t{0};
      }
      // Picture and music fade together with the row.
      int fade = 63 - 2 * PatternRow;
      SphereFadeLevel = static_cast<int16_t>(fade < 0 ? 0 : fade);
      SetMusicVolume(static_cast<uint16_t>(SphereFadeLevel >> 1));
    }
    ScalePalette(ShownPalette, BasePalette, 0, 256, static_cast<uint16_t>(SphereFadeLevel), 6, 255);
    ScalePalette(SparePalette, BasePalette, 0, 256, static_cast<uint16_t>(SphereFlashLevel), 5, 63);
    // Past position 27 too: a frame that skipped rows 30 and 31 (a stalled
    // machine) must not bring the faded picture and music back for another position.
    if ((SongPosition > 26 && PatternRow > 29) || SongPosition > 27) return;
  }
}
