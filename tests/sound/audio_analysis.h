// Measurements for comparing two renders of one module: loudness per
// window on each side, the correlation of two such envelopes, and the
// frequency of a held tone.
//
//   std::vector<double> left = WindowLoudness(pcm, 3840, 0);   // RMS per 80 ms, left side
//   double r = Correlation(left, referenceLeft);
//   double hz = PeakFrequency(pcm, 0, from, frames, 48000, expectedHz);
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// RMS of side `side` (0 left, 1 right) of interleaved stereo, per window.
std::vector<double> WindowLoudness(const std::vector<int16_t>& stereo, int windowFrames, int side);
// Pearson correlation over the common length.
double Correlation(const std::vector<double>& a, const std::vector<double>& b);
// The frequency of the strongest component within 3 % of `expectedHz` in
// `frames` frames of side `side` from frame `from` (Hann window, fine scan
// refined by a parabola).
double PeakFrequency(const std::vector<int16_t>& stereo, int side, size_t from, size_t frames, int rate,
                     double expectedHz);
// Mean frequency of side `side` in each window, from the times of its
// rising zero crossings (interpolated between frames) after the first
// `skipFrames` of the window; 0 where it holds fewer than three crossings.
std::vector<double> CrossingFrequencies(const std::vector<int16_t>& stereo, int side, int windowFrames,
                                        int skipFrames, int rate);
// Cents from `reference` to `value`.
double Cents(double value, double reference);
