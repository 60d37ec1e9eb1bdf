// The windowed-sinc tables.
#include "sound/interpolation_kernels.h"

#include <cmath>
#include <numbers>

namespace {

alignas(16) int16_t sincTables[kSincBanks][kSincPhases][kSincTaps];
bool sincTablesBuilt = false;

// Cut-off of each bank as a fraction of the source's Nyquist frequency.
constexpr double kCutoff[kSincBanks] = {0.97, 0.65, 0.48};

// Blackman window over the filter's span, |x| < kSincTaps / 2.
double Window(double x) {
  double t = (x + kSincTaps / 2.0) / kSincTaps;  // 0..1
  return 0.42 - 0.5 * std::cos(2 * std::numbers::pi * t) + 0.08 * std::cos(4 * std::numbers::pi * t);
}

// sin(pi x) / (pi x).
double Sinc(double x) {
  if (std::fabs(x) < 1e-12) return 1.0;
  return std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

}  // namespace

// Fills the three banks of normalised windowed-sinc phases.
void BuildSincTables() {
  if (sincTablesBuilt) return;
  for (int bank = 0; bank < kSincBanks; ++bank) {
    double cutoff = kCutoff[bank];
    for (int phase = 0; phase < kSincPhases; ++phase) {
      double fraction = static_cast<double>(phase) / kSincPhases;
      double weights[kSincTaps];
      double sum = 0;
      for (int k = 0; k < kSincTaps; ++k) {
        double x = (k - (kSincTaps / 2 - 1)) - fraction;  // taps at -3..+4 around the position
        weights[k] = cutoff * Sinc(cutoff * x) * Window(x);
        sum += weights[k];
      }
      // Each phase on its own sums to unity, so a constant stays constant;
      // the rounding remainder goes to the largest tap.
      int total = 0;
      int largest = 0;
      for (int k = 0; k < kSincTaps; ++k) {
        int value = static_cast<int>(std::lround(weights[k] / sum * (1 << kSincCoefficientShift)));
        sincTables[bank][phase][k] = static_cast<int16_t>(value);
        total += value;
        if (weights[k] > weights[largest]) largest = k;
      }
      sincTables[bank][phase][largest] =
          static_cast<int16_t>(sincTables[bank][phase][largest] + (1 << kSincCoefficientShift) - total);
    }
  }
  sincTablesBuilt = true;
}

// The narrower cut-offs for samples played faster than the output rate.
int SincBankForStep(uint64_t step) {
  constexpr uint64_t kOne = uint64_t{1} << 32;
  if (step <= kOne) return 0;
  if (step <= kOne + kOne / 2) return 1;
  return 2;
}

const int16_t* SincBank(int bank) { return &sincTables[bank][0][0]; }
