// The scene fixture.
#include "scene_fixture.h"

#include <cstring>

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/tunnel_map.h"
#include "pipeline/decode_mesh.h"
#include "platform/keyboard_controller.h"
#include "platform/dos_files.h"
#include "platform/timer_interrupt.h"
#include "platform/vga.h"
#include "shell/frame_clock.h"
#include "shell/lookup_tables.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"

// The state the show is in when its first scene starts.
void SceneTest::SetUp() {
  SetHost(&host_);
  KeyboardReset();
  ASSERT_TRUE(DosDriveCreate());
  static bool tunnelMapBuilt = false;
  if (!tunnelMapBuilt) {
    BuildTunnelMap();
    tunnelMapBuilt = true;
  }
  UnpackNibbles(PackedTexture, Texture128, 0);
  std::memset(BasePalette, 0, kPaletteBytes);
  std::memset(ShownPalette, 0, kPaletteBytes);
  std::memset(SparePalette, 0, kPaletteBytes);
  SetVideoMode(0x13);
  SetSyncPolarity();
  InstallScriptedSong();
  SongFreezeAt(0, 0);
  ForceFrameTicks(0, 0);
  SongPosition = 0;
  PatternRow = 0;
  TickAccum4 = 0;
  StartFrameClock();
  FrameClockRunning = true;
}

// Gives the timer, the status record and drive C back.
void SceneTest::TearDown() {
  if (FrameClockRunning) StopFrameClock();
  FrameClockRunning = false;
  SetTimerInterruptVector(nullptr);
  MusicStatus = nullptr;
  DosDriveRemove();
  SetHost(nullptr);
}

// Counts boundaries; each one after the first closes the frame before it. A
// scene that misses its cue is ended with Escape, and the shared buffers that
// Shutdown released are made again for the tests that follow.
int SceneTest::RunScene(void (*scene)(), const std::function<void(int)>& afterFrame) {
  constexpr int kFrameLimit = 20000;  // far more than any scene's frames
  int frames = 0;
  host_.onBoundary = [&] {
    if (afterFrame) afterFrame(frames);
    if (++frames == kFrameLimit) KeyboardPressEscape();
  };
  try {
    scene();
  } catch (const ProcessExit&) {
    ADD_FAILURE() << "the scene missed its cue and was ended with Escape";
    host_.onBoundary = nullptr;
    AllocateSharedBuffers();
    BuildTrigTables();
    BuildSquareRowSqrtTables();
    BuildTunnelMap();
    return frames;
  }
  host_.onBoundary = nullptr;
  if (afterFrame) afterFrame(frames);
  return frames;
}

// DecodeMesh ends with SaveMesh under the mesh's name.
void SceneTest::ParkMesh(const char* name) {
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) {
    if (std::strcmp(mesh.name, name) == 0) DecodeMesh(mesh);
  }
}

// Red, green, blue of a DAC entry.
std::array<uint8_t, 3> DacEntry(int i) { return PaletteEntry(Vga.dac, i); }

// Red, green, blue of a palette entry.
std::array<uint8_t, 3> PaletteEntry(const uint8_t* palette, int i) {
  return {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
}

// Scans the rectangle of video memory for a value range.
bool ScreenRegionLacks(int first, int last, int left, int right, uint8_t low, uint8_t high) {
  for (int y = first; y <= last; ++y) {
    for (int x = left; x <= right; ++x) {
      uint8_t pixel = Vga.memory[320 * y + x];
      if (pixel >= low && pixel <= high) return false;
    }
  }
  return true;
}
