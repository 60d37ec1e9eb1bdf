// Cost of one captured frame into a directory: sampling the VGA state into
// an RGB frame and encoding it as PNG.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/capture/png_file.h"
#include "platform/vga_picture.h"
#include "show_like_picture.h"

namespace {

// Render and PNG encoding of one capture frame at scale N.
void BM_CaptureFramePng(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int width = 320 * scale;
  const int height = 240 * scale;
  std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * static_cast<size_t>(height));
  std::vector<uint8_t> encoded;
  int phase = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillShowLikePicture(++phase);
    state.ResumeTiming();
    VgaRenderFrame(Vga, width, height, rgb.data());
    if (!EncodePng(rgb.data(), width, height, &encoded)) state.SkipWithError("PNG encoding failed");
  }
  state.counters["png_bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK(BM_CaptureFramePng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
