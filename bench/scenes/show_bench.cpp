// The whole show on the virtual clock: start-up, the seven scenes with the
// real module mixed by the sound system (48 kHz stereo, band-limited, its
// audio handed to a sink that drops it), Shutdown. Nothing is encoded or
// written. Reported as times real time: 135.55 s of show over the wall time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/virtual_clock_host.h"
#include "shell/lookup_tables.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "sound/sound_options.h"

namespace {

// The audio goes nowhere.
class DroppingSink : public AudioSink {
 public:
  void WriteAudio(const int16_t*, int, int) override {}
};

// RunProgram to its Shutdown once per iteration.
void BM_WholeShow(benchmark::State& state) {
  DroppingSink sink;
  double showSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReleaseSharedBuffers();  // the program allocates its own
    VirtualClockHost host;
    SetHost(&host);
    SoundOptions options;
    options.output = SoundOutputKind::kCapture;
    options.captureSink = &sink;
    SoundPresetOptions(options);
    state.ResumeTiming();
    try {
      RunProgram();
    } catch (const ProcessExit&) {
    }
    state.PauseTiming();
    showSeconds = static_cast<double>(host.Now()) / 1e9;
    SetHost(nullptr);
    AllocateSharedBuffers();  // as the benchmark program's main expects
    BuildTrigTables();
    BuildSquareRowSqrtTables();
    state.ResumeTiming();
  }
  state.counters["show_s"] = showSeconds;
  state.counters["x_real_time"] =
      benchmark::Counter(showSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_WholeShow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
