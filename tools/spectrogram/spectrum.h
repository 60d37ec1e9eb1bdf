// Short-time spectra of a mono signal on a logarithmic frequency axis.
//
//   SpectrumColumns columns = LogSpectrogram(audio, 48000, 12.5, 360, 40, 16000);
//   float level = columns.decibels[x][y];  // y = 0 is the highest band
#pragma once

#include <vector>

struct SpectrumColumns {
  std::vector<std::vector<float>> decibels;  // [column][band], dB below full scale
};

// One column every 1/columnsPerSecond seconds, `bands` bands spaced
// evenly in log frequency from `lowHz` to `highHz`, each the strongest FFT
// bin (4096 points, Hann window) inside it; a full-scale sine is 0 dB.
SpectrumColumns LogSpectrogram(const std::vector<float>& samples, int sampleRate, double columnsPerSecond,
                               int bands, double lowHz, double highHz);
