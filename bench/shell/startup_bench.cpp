// Start-up from the buffers to the cleared palettes (steps 2-15), without
// the configuration screen: what a viewer waits through before the show.
#include <benchmark/benchmark.h>

#include "platform/dos_files.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"

namespace {

void BM_StartUp(benchmark::State& state) {
  ReleaseSharedBuffers();  // the start-up allocates its own
  for (auto _ : state) {
    DosDriveCreate();
    RunStartUp();
    state.PauseTiming();
    ReleaseRun();
    state.ResumeTiming();
  }
  AllocateSharedBuffers();
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
