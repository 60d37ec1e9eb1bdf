// The per-frame effects on full buffers, and the start-up tunnel map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "effects/blur_filters.h"
#include "effects/particle_rings.h"
#include "effects/text.h"
#include "effects/tunnel_layers.h"
#include "effects/tunnel_map.h"
#include "effects/zoomer.h"
#include "shell/shared_buffers.h"

namespace {

// Random pixels 0..maxValue in a buffer, from a fixed seed.
void FillRandom(uint8_t* buffer, int count, int maxValue) {
  std::mt19937 generator(1234);
  std::uniform_int_distribution<int> value(0, maxValue);
  for (int i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(value(generator));
}

// Runs routine once per iteration.
void Repeat(benchmark::State& state, void (*routine)()) {
  for (auto _ : state) {
    routine();
    benchmark::ClobberMemory();
  }
}

// The title scenes' smear on a picture of values below 16.
void BM_BlurScreenWords(benchmark::State& state) {
  FillRandom(ScreenBuffer, kImageBufferBytes, 15);
  Repeat(state, BlurScreenWords);
}
BENCHMARK(BM_BlurScreenWords);

// The rings' fire on values below 64 (it fades them as it runs).
void BM_FireBlur(benchmark::State& state) {
  FillRandom(Texture256, kImageBufferBytes, 63);
  Repeat(state, FireBlur);
}
BENCHMARK(BM_FireBlur);

// The finale's tunnel, and each of its layers, on the real map and a random
// texture of PackedTexture's values.
void BM_Tunnel(benchmark::State& state, void (*routine)()) {
  BuildTunnelMap();
  FillRandom(Texture128, kTexture128Bytes, 13);
  TunnelShiftStep = 512;
  Repeat(state, routine);
}
BENCHMARK_CAPTURE(BM_Tunnel, DrawTunnelDoubled, DrawTunnelDoubled);
BENCHMARK_CAPTURE(BM_Tunnel, DrawTunnelBase, DrawTunnelBase);
BENCHMARK_CAPTURE(BM_Tunnel, AddTunnelLayer, AddTunnelLayer);

// The zoomer at its three kinds of factor: own size, magnified, fractional.
void BM_DrawZoom(benchmark::State& state) {
  FillRandom(ScreenBuffer, kImageBufferBytes, 255);
  const auto z = static_cast<uint16_t>(state.range(0));
  for (auto _ : state) {
    DrawZoom(z);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawZoom)->Arg(256)->Arg(64)->Arg(155);

// One frame of the vase scene's rings: 100 rings of radii 0-63, some of them
// partly off the image.
void BM_DrawRing100(benchmark::State& state) {
  std::memset(Texture256, 0, kImageBufferBytes);
  std::mt19937 generator(99);
  int16_t xs[100], ys[100];
  uint16_t rs[100];
  for (int i = 0; i < 100; ++i) {
    xs[i] = static_cast<int16_t>(generator() % 360) - 20;
    ys[i] = static_cast<int16_t>(generator() % 240) - 20;
    rs[i] = static_cast<uint16_t>(generator() % 64);
  }
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) DrawRing(xs[i], ys[i], rs[i]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawRing100);

// A frame of the vase scene's ring fire as the show draws it: 100 rings
// centred on the image, growing by one each frame and starting again at 0
// after 63, then the fire's blur, which fades the old rings.
void BM_RingFireFrame(benchmark::State& state) {
  std::memset(Texture256, 0, kImageBufferBytes);
  std::mt19937 generator(7);
  int16_t xs[100], ys[100];
  uint16_t rs[100];
  for (int i = 0; i < 100; ++i) {
    xs[i] = static_cast<int16_t>(generator() % 320);
    ys[i] = static_cast<int16_t>(generator() % 200);
    rs[i] = static_cast<uint16_t>(generator() % 63);
  }
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) {
      DrawRing(xs[i], ys[i], rs[i]);
      rs[i] = static_cast<uint16_t>((rs[i] + 1) % 64);
    }
    FireBlur();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RingFireFrame);

// A 20-letter greeting glowing over the tunnel scene's 320 x 100 picture.
void BM_DrawTextGlow(benchmark::State& state) {
  static const uint8_t greeting[] = {20, 'W', 'A', 'R', 'M', ' ', 'G', 'R', 'E', 'E', 'T', 'I',
                                     'N', 'G', 'S', ' ', 'T', 'O', ' ', 'M', 'E'};
  std::memset(Texture128, 0, kTexture128Bytes);
  for (auto _ : state) {
    DrawTextGlow(Texture128, kTexture128Bytes, 3, 20, greeting);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTextGlow);

// A 20-letter caption of the finale in ScreenBuffer.
void BM_DrawTextSolid(benchmark::State& state) {
  static const uint8_t caption[] = {20, 'W', 'A', 'R', 'M', ' ', 'G', 'R', 'E', 'E', 'T', 'I',
                                    'N', 'G', 'S', ' ', 'T', 'O', ' ', 'M', 'E'};
  std::memset(ScreenBuffer, 0, kImageBufferBytes);
  for (auto _ : state) {
    DrawTextSolid(3, 100, caption);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTextSolid);

// The start-up build of the tunnel map with its 25 progress dots.
void BM_BuildTunnelMap(benchmark::State& state) { Repeat(state, BuildTunnelMap); }
BENCHMARK(BM_BuildTunnelMap)->Unit(benchmark::kMillisecond);

}  // namespace
