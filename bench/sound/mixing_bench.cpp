// Mixing speed in times real time: the show's whole module rendered to
// memory at 48 kHz stereo, by our renderer and by libopenmpt at the
// matching interpolation, in one run so that the figures compare.
// The counter "realtime" is seconds of music per second of work.
#include <benchmark/benchmark.h>

#include <libopenmpt/libopenmpt.hpp>

#include <memory>
#include <vector>

#include "data/embedded_data.h"
#include "sound/mod_loader.h"
#include "sound/song_renderer.h"

namespace {

constexpr int kRate = 48000;
constexpr double kSongSeconds = 140.8;
constexpr int kSongFrames = static_cast<int>(kSongSeconds * kRate);
constexpr int kChunk = 4096;

// Our renderer over the whole song.
void OurMixing(benchmark::State& state, SoundInterpolation interpolation) {
  ModModule module;
  if (ParseModModule(EmbeddedModule, EmbeddedModuleSize, module) != ModLoadStatus::kOk) {
    state.SkipWithError("the module does not load");
    return;
  }
  auto renderer = std::make_unique<SongRenderer>();
  std::vector<int16_t> pcm(2 * kChunk);
  for (auto _ : state) {
    StartSongRenderer(*renderer, &module, MixSettings{kRate, true, interpolation, 60});
    for (int done = 0; done < kSongFrames; done += kChunk) {
      RenderSong(*renderer, pcm.data(), kChunk);
      benchmark::DoNotOptimize(pcm.data());
    }
  }
  state.counters["realtime"] = benchmark::Counter(kSongSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// libopenmpt over the whole song.
void OpenmptMixing(benchmark::State& state, int filterLength) {
  std::vector<uint8_t> bytes(EmbeddedModule, EmbeddedModule + EmbeddedModuleSize);
  openmpt::module module(bytes);
  module.ctl_set_integer("dither", 0);
  module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, filterLength);
  module.set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT, 120);
  std::vector<int16_t> pcm(2 * kChunk);
  for (auto _ : state) {
    module.set_position_seconds(0);
    for (int done = 0; done < kSongFrames; done += kChunk) {
      module.read_interleaved_stereo(kRate, kChunk, pcm.data());
      benchmark::DoNotOptimize(pcm.data());
    }
  }
  state.counters["realtime"] = benchmark::Counter(kSongSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(OurMixing, none, SoundInterpolation::kNone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenmptMixing, none, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OurMixing, linear, SoundInterpolation::kLinear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenmptMixing, linear, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OurMixing, band_limited, SoundInterpolation::kBandLimited)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenmptMixing, sinc8, 8)->Unit(benchmark::kMillisecond);

}  // namespace
