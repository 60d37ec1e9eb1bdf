// The native window on a real display (skipped without one): the cost of a
// present, and how evenly frames reach the screen under the show's pace.
//
// The pacing run imitates the show for ten seconds: a tick thread raises the
// timer interrupt every 10 ms on the wall clock (as the "No sound" output
// does), and the frame loop has NextFrame's shape: wait for two ticks, frame
// boundary (the window's present), draw, WaitRetrace, the picture into video
// memory. Counters: how late the frame boundary follows its tick (the host's
// wake-up), how far the intervals between finished presents stray from the
// intervals between their frame boundaries (jitter: worst, mean, how many by
// 2 ms or more; under Xvfb this is mostly the X server's copy), the latency
// from boundary to finished present, and the frame clock's own intervals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/host.h"
#include "platform/io_ports.h"
#include "platform/steady_clock.h"
#include "platform/native/native_host.h"
#include "platform/native/sdl_window.h"
#include "platform/timer_interrupt.h"
#include "show_like_picture.h"

namespace {

// One prepare and present of the window, in each scaling mode (argument:
// 0 sharp, 1 nearest, 2 integer).
void BM_WindowPresent(benchmark::State& state) {
  SdlWindow window;
  std::string failure;
  WindowOptions options;
  options.scaling = static_cast<PictureScaling>(state.range(0));
  if (!window.Open(options, &failure)) {
    state.SkipWithError(("no display: " + failure).c_str());
    return;
  }
  FillShowLikePicture(0);
  window.Show();
  for (auto _ : state) {
    window.Prepare(Vga);
    window.Present();
    window.PumpEvents();
  }
  state.SetLabel(window.RendererName());
}
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

std::atomic<int> tickAccumulator{0};
std::atomic<uint64_t> lastTickTime{0};
// The frame clock's handler, with the tick's time.
void CountTick() {
  lastTickTime = SteadyNanoseconds();
  tickAccumulator += 3;
}

// Ten seconds of frames at the show's pace; pacing counters.
void BM_NativeFramePacing(benchmark::State& state) {
  NativeHost host;
  std::string failure;
  if (!host.Open(WindowOptions{}, &failure)) {
    state.SkipWithError(("no display: " + failure).c_str());
    return;
  }
  SetHost(&host);
  VgaSetMode(0x13);
  host.TextScreenChanged();  // shows the window
  SetTimerInterruptVector(CountTick);
  std::atomic<bool> ticking{true};
  std::thread ticks([&] {
    auto next = std::chrono::steady_clock::now();
    while (ticking) {
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
      RaiseTimerInterrupt();
    }
  });
  // Eight pictures drawn beforehand: the frame's drawing is a copy.
  static uint8_t pictures[8][64000];
  for (int i = 0; i < 8; ++i) {
    FillShowLikePicture(4 * i);
    std::memcpy(pictures[i], Vga.memory, sizeof pictures[i]);
  }
  const int frames = static_cast<int>(state.range(0));
  uint64_t wakeSum = 0;
  uint64_t wakeMax = 0;
  uint64_t waits = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < frames; ++frame) {
      if (tickAccumulator.load() < 4) {  // a frame that overran its ticks does not wait
        while (tickAccumulator.load() < 4) host.IdleForTick();
        uint64_t wake = SteadyNanoseconds() - lastTickTime.load();
        wakeSum += wake;
        wakeMax = std::max(wakeMax, wake);
        ++waits;
      }
      tickAccumulator = 0;
      host.FrameBoundary();
      while ((InPort(0x3DA) & 0x08) != 0) {
      }
      while ((InPort(0x3DA) & 0x08) == 0) {
      }
      std::memcpy(Vga.memory, pictures[frame % 8], sizeof pictures[0]);
      VgaTouch();
    }
  }
  ticking = false;
  ticks.join();
  SetTimerInterruptVector(nullptr);
  const FramePacing& pacing = host.Pacing();
  state.counters["presents"] = static_cast<double>(pacing.Presents());
  state.counters["waits"] = static_cast<double>(waits);
  state.counters["wake_mean_ms"] = waits == 0 ? 0.0 : static_cast<double>(wakeSum) / static_cast<double>(waits) / 1e6;
  state.counters["wake_max_ms"] = static_cast<double>(wakeMax) / 1e6;
  state.counters["jitter_max_ms"] = static_cast<double>(pacing.MaxJitterNanoseconds()) / 1e6;
  state.counters["jitter_mean_ms"] = pacing.MeanJitterNanoseconds() / 1e6;
  state.counters["jitter_2ms"] = static_cast<double>(pacing.IntervalsJitteringBy(2'000'000));
  state.counters["latency_mean_ms"] = pacing.MeanLatencyNanoseconds() / 1e6;
  state.counters["latency_max_ms"] = static_cast<double>(pacing.MaxLatencyNanoseconds()) / 1e6;
  state.counters["clock_mean_ms"] = pacing.MeanIntervalNanoseconds() / 1e6;
  state.counters["clock_min_ms"] = static_cast<double>(pacing.MinIntervalNanoseconds()) / 1e6;
  state.counters["clock_max_ms"] = static_cast<double>(pacing.MaxIntervalNanoseconds()) / 1e6;
  state.SetLabel(host.Window().RendererName());
  SetHost(nullptr);
}
BENCHMARK(BM_NativeFramePacing)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
