// The cost of one frame of each scene: every scene runs from the start of
// its music to its cue on the virtual clock (the waits cost no time), and
// each frame is timed from the end of one NextFrame wait to the end of the
// next. Reported per scene: the median, the 99th percentile and the worst
// frame over all frames of all iterations, and the frames per run. On a
// busy machine the worst frame is the one the scheduler interrupted: compare
// it with the 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/tunnel_layers.h"
#include "effects/tunnel_map.h"
#include "pipeline/decode_mesh.h"
#include "platform/dos_files.h"
#include "platform/keyboard_controller.h"
#include "platform/timer_interrupt.h"
#include "platform/virtual_clock_host.h"
#include "scenes/scenes.h"
#include "scripted_song.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the real time at every frame boundary.
class FrameTimingHost : public VirtualClockHost {
 public:
  void FrameBoundary() override {
    Clock::time_point now = Clock::now();
    if (started_) frameNanoseconds.push_back(std::chrono::duration<double, std::nano>(now - last_).count());
    last_ = now;
    started_ = true;
  }
  void Restart() { started_ = false; }
  std::vector<double> frameNanoseconds;

 private:
  Clock::time_point last_;
  bool started_ = false;
};

// The state the show is in when `mesh`'s scene starts, with its music at (position, row).
void PrepareScene(const char* mesh, uint8_t position, uint8_t row) {
  DosDriveCreate();
  for (const EmbeddedMesh& embedded : EmbeddedMeshes) {
    if (std::strcmp(embedded.name, mesh) == 0) DecodeMesh(embedded);
  }
  UnpackNibbles(PackedTexture, Texture128, 0);
  std::memset(BasePalette, 0, kPaletteBytes);
  TunnelShiftU = 0;
  TunnelShiftV = 0;
  SetVideoMode(0x13);
  KeyboardReset();
  InstallScriptedSong();
  SongPlayFrom(position, row);
  SongPosition = position;  // horblin's wait is not part of its frames
  PatternRow = row;
  StartFrameClock();
  FrameClockRunning = true;
}

// Stops the clock and removes drive C after a scene.
void FinishScene() {
  StopFrameClock();
  FrameClockRunning = false;
  SetTimerInterruptVector(nullptr);
  DosDriveRemove();
}

// The value below which `fraction` of the values lie (nearest rank).
double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Runs `scene` from (position, row) to its cue once per iteration.
void BM_SceneFrames(benchmark::State& state, void (*scene)(), const char* mesh, int position, int row) {
  static bool tunnelMapBuilt = false;
  if (!tunnelMapBuilt) {
    BuildTunnelMap();
    tunnelMapBuilt = true;
  }
  FrameTimingHost host;
  SetHost(&host);
  size_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PrepareScene(mesh, static_cast<uint8_t>(position), static_cast<uint8_t>(row));
    host.Restart();
    size_t before = host.frameNanoseconds.size();
    state.ResumeTiming();
    scene();
    state.PauseTiming();
    frames = host.frameNanoseconds.size() - before;
    FinishScene();
    state.ResumeTiming();
  }
  SetHost(nullptr);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["median_us"] = Percentile(host.frameNanoseconds, 0.5) / 1000.0;
  state.counters["p99_us"] = Percentile(host.frameNanoseconds, 0.99) / 1000.0;
  state.counters["worst_us"] = Percentile(host.frameNanoseconds, 1.0) / 1000.0;
}

// Each scene from where the show starts it to its cue.
BENCHMARK_CAPTURE(BM_SceneFrames, oxlin, SceneOxlin, "oxlin", 0, 0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, horblin, SceneHorblin, "horblin", 1, 0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, tamrik, SceneTamrik, "tamrik", 1, 29)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, vase, SceneVase, "vase", 6, 62)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, tunnel, SceneTunnel, "none", 10, 61)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, mask, SceneMask, "mask", 14, 53)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneFrames, sphere, SceneSphere, "sphere", 17, 62)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
