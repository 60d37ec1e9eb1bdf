// The whole show on the virtual clock: start-up, the seven scenes with the
// real module mixed by the sound system (48 kHz stereo, band-limited, its
// audio handed to a sink that drops it), Shutdown. Nothing is encoded or
// written. Reported as times real time: 135.55 s of show over the wall time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/cpu_level.h"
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

// RunProgram to its Shutdown once per iteration, at the given processor level.
void BM_WholeShow(benchmark::State& state, CpuLevel level) {
  const CpuLevel before = ActiveCpuLevel();
  if (!UseCpuLevel(level)) {
    state.SkipWithError("this processor lacks the level");
    return;
  }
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
  UseCpuLevel(before);
  state.counters["show_s"] = showSeconds;
  state.counters["x_real_time"] =
      benchmark::Counter(showSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_WholeShow, plain, CpuLevel::kPlain)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeShow, sse2, CpuLevel::kSse2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeShow, ssse3, CpuLevel::kSsse3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeShow, avx2, CpuLevel::kAvx2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeShow, avx512, CpuLevel::kAvx512)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
