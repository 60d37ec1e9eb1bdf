// The piece's measurements; see music_measures.h.
#include "music_measures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

#include "sound/mod_loader.h"
#include "sound/song_renderer.h"

// Renders the module once into an interleaved 16-bit buffer and reduces stretches of it to decibel
// figures. RenderForShow makes the ShowRender the other functions read, and FrameAt turns timeline
// rows into the frame numbers they take as half-open ranges. RMS, peak and clipping read both
// sides directly; the band share and the flash lift work on a mono mix. Parser and renderer state
// is static in RenderForShow, so calls to it must not overlap.
ShowRender RenderForShow(const std::vector<uint8_t>& module, double seconds) {
  static ModModule parsed;
  if (ParseModModule(module.data(), module.size(), parsed) != ModLoadStatus::kOk)
    throw std::invalid_argument("the module does not load");
  // Holds a pointer to `parsed` once started, so both are static and live equally long; every call
  // fills them again.
  static SongRenderer renderer;
  StartSongRenderer(renderer, &parsed, MixSettings{});
  SetSongMasterVolume(renderer, kShowMasterVolume);
  ShowRender render;
  render.frames = static_cast<size_t>(seconds * kRenderRate);
  render.stereo.resize(2 * render.frames);
  // Blocks hold at most 4096 frames and the last takes the rest: 10000 frames go as 4096, 4096 and
  // 1808.
  for (size_t done = 0; done < render.frames;) {
    const int block = static_cast<int>(std::min<size_t>(4096, render.frames - done));
    RenderSong(renderer, render.stereo.data() + 2 * done, block);
    done += static_cast<size_t>(block);
  }
  return render;
}

size_t FrameAt(const ModTimeline& timeline, int position, int row) {
  return static_cast<size_t>(std::llround(timeline.RowStart(position, row) * kRenderRate));
}

// Needs from < to, as an empty range divides zero by zero. Pure silence gives minus infinity.
double RmsDecibels(const ShowRender& render, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(render.stereo[i]) * render.stereo[i];
  return 10.0 * std::log10(sum / (2.0 * static_cast<double>(to - from)) / (32768.0 * 32768.0));
}

double PeakDecibels(const ShowRender& render, size_t from, size_t to) {
  // Starting at 1 keeps the logarithm finite: silence reads as about -90.3 dB.
  int peak = 1;
  for (size_t i = 2 * from; i < 2 * to; ++i) peak = std::max(peak, std::abs(static_cast<int>(render.stereo[i])));
  return 20.0 * std::log10(peak / 32768.0);
}

size_t ClippedSamples(const ShowRender& render, size_t from, size_t to) {
  return static_cast<size_t>(std::count_if(render.stereo.begin() + static_cast<std::ptrdiff_t>(2 * from),
                                           render.stereo.begin() + static_cast<std::ptrdiff_t>(2 * to),
                                           [](int16_t s) { return s == 32767 || s == -32768; }));
}

namespace {

constexpr size_t kFftSize = 4096;

// In-place radix-2 FFT.
void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  // Bit-reversal order: j counts like i but carries from the top bit down, so for n = 8, i = 1
  // meets j = 4. Swapping only when i < j exchanges a pair once, not back again.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Joins pairs of half-length spectra until one of length n is left, which needs n to be a power
  // of two.
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2.0 * M_PI / static_cast<double>(length));
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w = 1.0;
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
        w *= turn;
      }
    }
  }
}

double Mono(const ShowRender& render, size_t frame) {
  return (render.stereo[2 * frame] + render.stereo[2 * frame + 1]) / 65536.0;
}

}  // namespace

double BandShareDecibels(const ShowRender& render, size_t from, size_t to, double lowHz, double highHz) {
  double band = 0, total = 0;
  std::vector<std::complex<double>> block(kFftSize);
  // Only whole blocks count, so a tail under 4096 frames is left out and the range must hold at
  // least one block.
  for (size_t start = from; start + kFftSize <= to; start += kFftSize / 2) {
    for (size_t i = 0; i < kFftSize; ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kFftSize);
      block[i] = Mono(render, start + i) * hann;
    }
    Fft(block);
    // Bin 0 is the constant offset, and the bins above the half mirror these for a real signal.
    // Bins are 48000 / 4096 = 11.72 Hz apart, so a band from 4000 Hz starts at bin 342.
    for (size_t k = 1; k < kFftSize / 2; ++k) {
      const double power = std::norm(block[k]);
      const double hz = static_cast<double>(k) * kRenderRate / kFftSize;
      total += power;
      if (hz >= lowHz && hz < highHz) band += power;
    }
  }
  return 10.0 * std::log10(band / total);
}

double FlashLiftDecibels(const ShowRender& render, const ModTimeline& timeline, const FlashRule& rule) {
  // Two one-pole low-passes at 150 Hz over the mono signal.
  const double a = std::exp(-2.0 * M_PI * 150.0 / kRenderRate);
  std::vector<double> low(render.frames);
  double s1 = 0, s2 = 0;
  // Filters the whole render in one pass, so a row's window starts with the state left by the
  // sound before it.
  for (size_t i = 0; i < render.frames; ++i) {
    s1 = (1 - a) * Mono(render, i) + a * s1;
    s2 = (1 - a) * s1 + a * s2;
    low[i] = s2;
  }
  const size_t window = kRenderRate * 40 / 1000;
  double flash = 0, other = 0;
  int flashRows = 0, otherRows = 0;
  for (const TimelineRow& row : timeline.rows) {
    if (row.position < rule.first || row.position > rule.last) continue;
    const size_t start = static_cast<size_t>(std::llround(row.start * kRenderRate));
    double energy = 0;
    // A row past the end of the render adds no energy but is still counted, so the render should
    // cover the rule's positions.
    for (size_t i = start; i < std::min(start + window, render.frames); ++i) energy += low[i] * low[i];
    if (row.row % rule.every == 0) {
      flash += energy;
      ++flashRows;
    } else {
      other += energy;
      ++otherRows;
    }
  }
  // Averages per row first, since the groups differ in size: every fourth of 64 rows gives 16
  // flash rows against 48 others. Both groups must have rows.
  return 10.0 * std::log10((flash / flashRows) / (other / otherRows));
}
