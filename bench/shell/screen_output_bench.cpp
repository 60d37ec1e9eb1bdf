// Per-frame cost of the screen operations on the emulated VGA.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/vga.h"
#include "shell/palettes.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

namespace {

void BM_ClearBuffer65535(benchmark::State& state) {
  for (auto _ : state) {
    ClearBuffer(ScreenBuffer, 65535);
    // Makes the compiler assume memory is read here, so the buffer writes can't be dropped as dead
    // stores.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearBuffer65535);

void BM_UploadPalette(benchmark::State& state) {
  // The mask keeps each component within the DAC's six bits: byte 63 stays 63, byte 64 restarts at
  // 0.
  for (int i = 0; i < 768; ++i) ShownPalette[i] = static_cast<uint8_t>(i & 63);
  for (auto _ : state) {
    UploadPalette(ShownPalette);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UploadPalette);

void BM_PresentLetterbox(benchmark::State& state) {
  // Set once before the loop, so the mode change stays out of the measured time.
  SetVideoMode(0x13);
  for (auto _ : state) {
    PresentLetterbox(ScreenBuffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PresentLetterbox);

void BM_CopyImage(benchmark::State& state) {
  for (auto _ : state) {
    CopyImage(Texture256, ScreenBuffer);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyImage);

}  // namespace
