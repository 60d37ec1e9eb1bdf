// Loudness envelopes, correlation and tone frequency.
#include "audio_analysis.h"

#include <cmath>
#include <numbers>

// RMS per window of one side.
std::vector<double> WindowLoudness(const std::vector<int16_t>& stereo, int windowFrames, int side) {
  std::vector<double> loudness;
  size_t frames = stereo.size() / 2;
  // Only whole windows count, so leftover frames at the end are dropped: 10000 frames in windows
  // of 3840 give two values. `windowFrames` must be above 0, as `start` advances by it.
  for (size_t start = 0; start + static_cast<size_t>(windowFrames) <= frames; start += static_cast<size_t>(windowFrames)) {
    double sum = 0;
    for (size_t k = start; k < start + static_cast<size_t>(windowFrames); ++k) {
      double value = stereo[2 * k + static_cast<size_t>(side)];
      sum += value * value;
    }
    loudness.push_back(std::sqrt(sum / windowFrames));
  }
  return loudness;
}

// Pearson's r.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  // Extra values of the longer envelope are ignored. With nothing in common, or with a constant
  // envelope, the result is 0 / 0, a NaN, which fails a test's `>=` limit.
  size_t n = std::min(a.size(), b.size());
  double meanA = 0, meanB = 0;
  for (size_t i = 0; i < n; ++i) {
    meanA += a[i];
    meanB += b[i];
  }
  meanA /= static_cast<double>(n);
  meanB /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - meanA) * (b[i] - meanB);
    aa += (a[i] - meanA) * (a[i] - meanA);
    bb += (b[i] - meanB) * (b[i] - meanB);
  }
  return ab / std::sqrt(aa * bb);
}

namespace {
// Power at `hz` of the Hann-windowed segment (a rotating phasor instead of
// a sine and cosine per frame).
double PowerAt(const std::vector<double>& windowed, int rate, double hz) {
  // The phase advance per frame in radians; each pass turns the phasor by this angle through a
  // complex multiplication.
  double omega = 2 * std::numbers::pi * hz / rate;
  double stepRe = std::cos(omega), stepIm = std::sin(omega);
  double re = 0, im = 0, phaseRe = 1, phaseIm = 0;
  for (double value : windowed) {
    re += value * phaseRe;
    im += value * phaseIm;
    // Kept aside because the next line still needs the old `phaseRe`.
    double nextRe = phaseRe * stepRe - phaseIm * stepIm;
    phaseIm = phaseRe * stepIm + phaseIm * stepRe;
    phaseRe = nextRe;
  }
  return re * re + im * im;
}
}  // namespace

double PeakFrequency(const std::vector<int16_t>& stereo, int side, size_t from, size_t frames, int rate,
                     double expectedHz) {
  // Scan in steps of 0.25 cent over +-3 %, then fit a parabola through the
  // best step and its neighbours (in log frequency).
  constexpr double kStepCents = 0.25;
  // 210 steps of 0.25 cent reach 52.5 cents each way, a factor of about 1.031 up and 0.970 down.
  constexpr int kSteps = 210;
  std::vector<double> windowed(frames);
  for (size_t k = 0; k < frames; ++k) {
    // The taper starts at 0 and peaks at 1 in the middle, so a tone cut off mid-cycle leaks less
    // into other frequencies.
    double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(frames));
    windowed[k] = stereo[2 * (from + k) + static_cast<size_t>(side)] * window;
  }
  // Below any real power, so the first step is taken even in silence; ties keep the lower
  // frequency.
  double bestPower = -1;
  int best = 0;
  std::vector<double> power(2 * kSteps + 1);
  for (int i = -kSteps; i <= kSteps; ++i) {
    double hz = expectedHz * std::pow(2.0, i * kStepCents / 1200);
    power[static_cast<size_t>(i + kSteps)] = PowerAt(windowed, rate, hz);
    if (power[static_cast<size_t>(i + kSteps)] > bestPower) {
      bestPower = power[static_cast<size_t>(i + kSteps)];
      best = i;
    }
  }
  double offset = 0;
  // At either end of the scan one neighbour is missing, so the step itself is the answer.
  if (best > -kSteps && best < kSteps) {
    double a = power[static_cast<size_t>(best + kSteps - 1)];
    double b = power[static_cast<size_t>(best + kSteps)];
    double c = power[static_cast<size_t>(best + kSteps + 1)];
    double denominator = a - 2 * b + c;
    // The vertex of the parabola, in steps from `best`. Powers 8, 10, 9 give 0.5 * (8 - 9) / (8 -
    // 20 + 9) = 0.17, towards the louder neighbour. Three equal powers have no vertex and keep 0.
    if (denominator != 0) offset = 0.5 * (a - c) / denominator;
  }
  return expectedHz * std::pow(2.0, (best + offset) * kStepCents / 1200);
}

std::vector<double> CrossingFrequencies(const std::vector<int16_t>& stereo, int side, int windowFrames,
                                        int skipFrames, int rate) {
  std::vector<double> frequencies;
  size_t frames = stereo.size() / 2;
  auto at = [&](size_t k) { return static_cast<double>(stereo[2 * k + static_cast<size_t>(side)]); };
  for (size_t start = 0; start + static_cast<size_t>(windowFrames) <= frames; start += static_cast<size_t>(windowFrames)) {
    double first = -1, last = -1;
    int crossings = 0;
    // The extra 1 keeps frame `k - 1` out of the skipped part too.
    for (size_t k = start + static_cast<size_t>(skipFrames) + 1; k < start + static_cast<size_t>(windowFrames); ++k) {
      if (at(k - 1) < 0 && at(k) >= 0) {
        // A straight line between the two frames gives the moment of zero: from -100 to 300 it
        // lies 0.25 frame after `k - 1`. The divisor is never 0, since the signs differ.
        double time = static_cast<double>(k - 1) + at(k - 1) / (at(k - 1) - at(k));
        if (first < 0) first = time;
        last = time;
        ++crossings;
      }
    }
    // N crossings span N - 1 cycles: five between frames 100 and 500 at 48000 Hz give 4 * 48000 /
    // 400 = 480 Hz.
    frequencies.push_back(crossings >= 3 ? (crossings - 1) * rate / (last - first) : 0.0);
  }
  return frequencies;
}

// Positive when `value` is the higher: 880 against 440 gives 1200, one octave. Both must be above
// 0.
double Cents(double value, double reference) { return 1200 * std::log2(value / reference); }
