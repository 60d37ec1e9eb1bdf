// The program sequence: start-up in its fixed order, the scenes, Shutdown.
#include "shell/program_sequence.h"

#include <cerrno>
#include <cstring>

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/tunnel_map.h"
#include "pipeline/decode_mesh.h"
#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/io_ports.h"
#include "platform/show_seek.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/lookup_tables.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"
#include "shell/sound_objects.h"
#include "shell/temp_file_failure.h"

const char* CurrentSceneName = "start-up";

// The whole run. The host and the sound system's own set-up (step 1) are
// done by the program's entry point.
void RunProgram() {
  SetTerminationHandler(ShutdownForSignal);
  // A signal that came while the host was being set up ends the run here.
  ServicePendingSignal();
  // Drive C's root for this run; without it nothing can be stored.
  if (!DosDriveCreate()) FailTempDirectory(DosDriveParent(), std::strerror(errno));
  RunStartUp();
  RunShow();
}

// Start-up steps 2-15: buffers, tables, the sound system and the module,
// the tunnel map, the meshes, the cleared palettes; all in text mode.
void RunStartUp() {
  AllocateSharedBuffers();                  // 2
  BuildTrigTables();                        // 3
  ProgressCounter = 0;                      // 4
  BuildSquareRowSqrtTables();               // 5
  SetVideoMode(3);                          // 6
  SoundSetDefaults();                       // 7
  SoundConfigure();
  SoundInitialise();
  ExtractModule();                          // 8
  ShowDevice = SoundChosenDevice();         // 9
  ShowModule = SoundLoadModule("c:\\test.mod");  // 10
  DiscardModuleFile();                      // 11
  UnpackNibbles(PackedTexture, Texture128, 0);  // 12
  BuildTunnelMap();                         // 13: 25 progress dots
  for (const EmbeddedMesh& mesh : EmbeddedMeshes) DecodeMesh(mesh);  // 14: 52 dots
  std::memset(BasePalette, 0, sizeof BasePalette);  // 15
  std::memset(ShownPalette, 0, sizeof ShownPalette);
  std::memset(SparePalette, 0, sizeof SparePalette);
}

// Steps 16-25: graphics mode, the music, the frame clock, the seven scenes,
// Shutdown.
void RunShow() {
  SetVideoMode(0x13);                       // 16
  SetSyncPolarity();                        // 17
  OutPort(0x21, static_cast<uint8_t>(InPort(0x21) | 0x02));  // 18: keyboard interrupt masked
  SoundPlayModule(ShowModule, 0);           // 19
  ShowPlayer = SoundCurrentPlayer();        // 20
  SoundDevicePreparePlay(ShowDevice);       // 21
  SetMusicVolume(32);                       // 22
  StartFrameClock();                        // 23
  FrameClockRunning = true;
  // 24; the hosts learn where each scene begins (a start part-way).
  void (*const scenes[kShowSceneCount])() = {SceneOxlin, SceneHorblin, SceneTamrik, SceneVase,
                                             SceneTunnel, SceneMask,   SceneSphere};
  for (int scene = 0; scene < kShowSceneCount; ++scene) {
    ShowSceneBegins(scene);
    scenes[scene]();
  }
  Shutdown();                               // 25
}
