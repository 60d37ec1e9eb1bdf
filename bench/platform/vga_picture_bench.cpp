// Cost of turning the VGA state into pixels: the window's scan lines and the
// capture's whole frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/vga_picture.h"
#include "show_like_picture.h"

namespace {

// Scan lines with N lines per row.
void BM_VgaRenderScanLines(benchmark::State& state) {
  FillShowLikePicture(0);
  Vga.crtc[9] = static_cast<uint8_t>(0x40 | (state.range(0) - 1));
  static uint32_t lines[kVgaScanLines * kVgaColumns];
  for (auto _ : state) {
    VgaRenderScanLines(Vga, lines);
    benchmark::DoNotOptimize(lines[0]);
  }
}
BENCHMARK(BM_VgaRenderScanLines)->Arg(2)->Arg(5);

// The capture's frame at N x (320x240), with the 0xE3 bands.
void BM_VgaRenderFrame(benchmark::State& state) {
  FillShowLikePicture(0);
  const int scale = static_cast<int>(state.range(0));
  std::vector<uint8_t> rgb(3 * 320 * 240 * static_cast<size_t>(scale * scale));
  for (auto _ : state) {
    VgaRenderFrame(Vga, 320 * scale, 240 * scale, rgb.data());
    benchmark::DoNotOptimize(rgb[0]);
  }
}
BENCHMARK(BM_VgaRenderFrame)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
