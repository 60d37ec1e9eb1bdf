// The whole show on the virtual clock: start-up, the seven scenes with the
// real module mixed by the sound system (48 kHz stereo, band-limited, its
// audio handed to a sink that drops it), Shutdown. Nothing is encoded or
// written. Reported as times real time: 135.55 s of show over the wall time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "effects/effect_loops.h"
#include "pipeline/face_sort.h"
#include "pipeline/triangle_fillers.h"
#include "platform/virtual_clock_host.h"
#include "shell/lookup_tables.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "sound/mixer_loops.h"
#include "sound/sound_options.h"

namespace {

// The audio goes nowhere.
class DroppingSink : public AudioSink {
 public:
  void WriteAudio(const int16_t*, int, int) override {}
};

// Which loops a run may use.
enum class Loops {
  kBest,      // the widest this processor runs
  kSse2,      // what every x86-64 processor runs
  kPortable,  // the plain loops, as on a processor without vector loops of ours
};

// RunProgram to its Shutdown once per iteration, with the given loops.
void WholeShow(benchmark::State& state, Loops loops) {
  const EffectLoops effectLoops = SelectedEffectLoops();
  const MixerLoops mixerLoops = SelectedMixerLoops();
  if (loops != Loops::kBest) {
    UseFillerPath(FillerPath::kPortable);
    UseFaceSortPath(FaceSortPath::kPortable);
    SelectEffectLoops(loops == Loops::kSse2 ? EffectLoops::kSse2 : EffectLoops::kPortable);
    SelectMixerLoops(loops == Loops::kSse2 ? MixerLoops::kSse2 : MixerLoops::kPortable);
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
  UseFillerPath(FillerPath::kWide);  // the portable one where it cannot run
  UseFaceSortPath(FaceSortPath::kFastest);
  SelectEffectLoops(effectLoops);
  SelectMixerLoops(mixerLoops);
  state.counters["show_s"] = showSeconds;
  state.counters["x_real_time"] =
      benchmark::Counter(showSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WholeShow(benchmark::State& state) { WholeShow(state, Loops::kBest); }
void BM_WholeShowSse2Loops(benchmark::State& state) { WholeShow(state, Loops::kSse2); }
void BM_WholeShowPortableLoops(benchmark::State& state) { WholeShow(state, Loops::kPortable); }

BENCHMARK(BM_WholeShow)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeShowSse2Loops)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeShowPortableLoops)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
