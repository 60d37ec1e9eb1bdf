// Hann-windowed FFT frames mapped onto log-spaced bands.
#include "spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

// Cuts the signal into overlapping or spaced windows of 4096 samples, one centred on the middle of
// each output column, and reduces each to band levels in decibels. LogSpectrogram computes the
// window and band edges once, then reuses one frame buffer that Fft overwrites, so it is refilled
// for each column.
constexpr size_t kFftSize = 4096;

// In-place iterative radix-2 FFT.
void Fft(std::vector<std::complex<double>>& data) {
  const size_t n = data.size();
  // Here j is i with its bits reversed, stepped by carrying from the top bit down; for n = 8, i =
  // 1 gives j = 4 and i = 3 gives j = 6. Swapping only when i < j keeps a pair from being swapped
  // back.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // Each pass merges neighbouring transforms of half the length, with w stepping round the unit
  // circle.
  for (size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t start = 0; start < n; start += length) {
      std::complex<double> w(1);
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = data[start + k];
        const std::complex<double> b = data[start + k + length / 2] * w;
        data[start + k] = a + b;
        data[start + k + length / 2] = a - b;
        w *= step;
      }
    }
  }
}

}  // namespace

SpectrumColumns LogSpectrogram(const std::vector<float>& samples, int sampleRate, double columnsPerSecond,
                               int bands, double lowHz, double highHz) {
  std::vector<double> window(kFftSize);
  for (size_t i = 0; i < kFftSize; ++i)
    window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kFftSize);
  // Band edges in bins, top band first.
  const double binHz = static_cast<double>(sampleRate) / kFftSize;
  // One more edge than bands, so band b lies between edges b + 1 and b. At 48000 Hz a bin is about
  // 11.72 Hz, which puts 40 Hz at bin 3.41.
  std::vector<double> edges(static_cast<size_t>(bands) + 1);
  for (int b = 0; b <= bands; ++b)
    edges[static_cast<size_t>(b)] = lowHz * std::pow(highHz / lowHz, 1.0 - static_cast<double>(b) / bands) / binHz;

  const double seconds = static_cast<double>(samples.size()) / sampleRate;
  // Rounding up keeps a last column for a partial stretch of signal.
  const size_t columns = static_cast<size_t>(std::ceil(seconds * columnsPerSecond));
  SpectrumColumns result;
  result.decibels.assign(columns, std::vector<float>(static_cast<size_t>(bands), -200.0f));
  std::vector<std::complex<double>> frame(kFftSize);
  std::vector<double> magnitude(kFftSize / 2 + 1);
  for (size_t c = 0; c < columns; ++c) {
    const double centre = (static_cast<double>(c) + 0.5) / columnsPerSecond * sampleRate;
    // Negative near the start: at 48000 Hz and 12.5 columns per second, column 0 is centred on
    // sample 1920 and begins at -128. Samples outside the signal count as zero.
    const long first = static_cast<long>(centre) - static_cast<long>(kFftSize / 2);
    for (size_t i = 0; i < kFftSize; ++i) {
      const long at = first + static_cast<long>(i);
      const double value = at >= 0 && at < static_cast<long>(samples.size()) ? samples[static_cast<size_t>(at)] : 0.0;
      frame[i] = value * window[i];
    }
    Fft(frame);
    // A full-scale sine gives |X| = N/4 under a Hann window.
    for (size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(frame[k]) / (kFftSize / 4.0);
    for (int b = 0; b < bands; ++b) {
      const double high = edges[static_cast<size_t>(b)];
      const double low = edges[static_cast<size_t>(b) + 1];
      double strongest = 0;
      // Rounding outwards gives even a band narrower than a bin something to read: edges 3.41 and
      // 3.47 take bins 3 and 4. Bin 0, the constant offset, is left out.
      const size_t from = static_cast<size_t>(std::max(1.0, std::floor(low)));
      // Stops at half the sample rate. A band wholly above that runs no iterations and comes out
      // at -240 dB, the floor set by the 1e-12 below.
      const size_t to = std::min(magnitude.size() - 1, static_cast<size_t>(std::ceil(high)));
      for (size_t k = from; k <= to; ++k) strongest = std::max(strongest, magnitude[k]);
      result.decibels[c][static_cast<size_t>(b)] = static_cast<float>(20 * std::log10(strongest + 1e-12));
    }
  }
  return result;
}
