// The vase: an environment-mapped vase slides in and tumbles in front of
// rings of light that open at random points and leave fading trails.
#include <cstring>

#include "data/embedded_data.h"
#include "effects/blur_filters.h"
#include "effects/packed_images.h"
#include "effects/particle_rings.h"
#include "pipeline/object_pose.h"
#include "pipeline/render_passes.h"
#include "platform/vga.h"
#include "scenes/random.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/mesh_file_store.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

int16_t RingX[kRingCount];
int16_t RingY[kRingCount];
int16_t RingRadius[kRingCount];
int16_t RingSpeed[kRingCount];

namespace {

constexpr int16_t kLargestRadius = 63;

// A ring somewhere new, growing at 1-3. Draws x, y, then the speed.
void RespawnRing(int i) {
  RingX[i] = static_cast<int16_t>(Random(320));
  RingY[i] = static_cast<int16_t>(Random(200));
  RingRadius[i] = 0;
  RingSpeed[i] = static_cast<int16_t>(Random(3) + 1);
}

// Rings 0-47 black to bright blue, 48-63 blue to cyan; the vase's texels
// 64-79 black to purple and pink to pale pink; the rest black.
void BuildVasePalette() {
  std::memset(BasePalette, 0, kPaletteBytes);
  for (int k = 0; k < 48; ++k) {
    BasePalette[3 * k + 2] = static_cast<uint8_t>(k * 134 / 100);  // trunc(k * 1.34)
  }
  for (int k = 0; k < 16; ++k) {
    uint8_t* entry = BasePalette + 3 * (48 + k);
    entry[1] = static_cast<uint8_t>(4 * k);
    entry[2] = 63;
  }
  for (int k = 0; k < 8; ++k) {
    uint8_t* purple = BasePalette + 3 * (64 + k);
    purple[0] = static_cast<uint8_t>(8 * k);
    purple[2] = static_cast<uint8_t>(6 * k);
    uint8_t* pink = BasePalette + 3 * (72 + k);
    pink[0] = 63;
    pink[1] = static_cast<uint8_t>(8 * k);
    pink[2] = static_cast<uint8_t>(k * 26 / 10 + 42);  // trunc(k * 2.6) + 42
  }
}

}  // namespace

// Set-up, then frames until the end of position 10.
void SceneVase() {
  CurrentSceneName = "vase";
  ClearBuffer(ScreenBuffer, 65535);
  ClearBuffer(Texture256, 65535);
  for (int i = 0; i < kRingCount; ++i) {
    RingX[i] = static_cast<int16_t>(Random(320));
    RingY[i] = static_cast<int16_t>(Random(200));
    RingRadius[i] = static_cast<int16_t>(Random(63));
    RingSpeed[i] = static_cast<int16_t>(Random(3) + 1);
  }
  LoadMesh("vase");
  VertexCount = 300;
  FaceCount = 596;
  UnpackNibbles(PackedTexture, Texture128, 64);
  BuildVasePalette();
  AngleA = 768;
  AngleB = 0;
  AngleC = 960;
  CenterX = 400;
  CenterY = 100;
  Distance = 300;
  ClearBuffer(VideoMemory(), 64000);
  UploadPalette(BasePalette);  // the scene's only palette upload

  for (;;) {
    NextFrame();
    // A fixed step per frame: the vase reaches the middle after 48 frames.
    if (CenterX > 160) CenterX = static_cast<int16_t>(CenterX - 5);
    AngleA = static_cast<int16_t>(AngleA + FrameStep4);
    AngleB = static_cast<int16_t>(AngleB + FrameStepDouble);
    for (int i = 0; i < kRingCount; ++i) {
      DrawRing(RingX[i], RingY[i], static_cast<uint16_t>(RingRadius[i]));
      // Truncated per frame, not accumulated: a slow ring may not grow at all.
      auto growth = static_cast<uint16_t>(FrameStepHalf * static_cast<uint32_t>(RingSpeed[i]));
      RingRadius[i] = static_cast<int16_t>(RingRadius[i] + (growth >> 2));
      if (RingRadius[i] > kLargestRadius) RespawnRing(i);
    }
    // The ring image lives on in Texture256; only a copy goes under the vase.
    FireBlur();
    CopyImage(Texture256, ScreenBuffer);
    DrawEnvObject(Vertices, Faces, VertexNormals, VertexCount, FaceCount, AngleA, AngleB, AngleC,
                  CenterX, CenterY, Distance, 127);
    WaitRetrace();
    PresentLetterbox(ScreenBuffer);
    WrapAngles();
    if ((SongPosition == 10 && PatternRow > 60) || SongPosition > 10) return;
  }
}
