// Quantile quantisation of a real field into 16 levels.
#include "quantile_levels.h"

#include <algorithm>
#include <vector>

// shares[k]: the wanted fraction of pixels at level k.
ImageLevels QuantiseByShares(const ImageField& field, const std::array<double, 16>& shares) {
  std::vector<double> sorted(field.begin(), field.end());
  std::sort(sorted.begin(), sorted.end());

  // thresholds[k]: the smallest value that reaches level k + 1.
  std::array<double, 16> thresholds{};
  double cumulative = 0.0;
  for (size_t k = 0; k < 15; ++k) {
    cumulative += shares[k];
    auto rank = static_cast<long>(cumulative * kImagePixels + 0.5);
    rank = std::clamp(rank, 0L, static_cast<long>(kImagePixels));
    // A rank past the end means no pixel reaches the level above.
    thresholds[k] = rank >= kImagePixels ? sorted.back() + 1.0 : sorted[static_cast<size_t>(rank)];
  }
  thresholds[15] = sorted.back() + 1.0;

  ImageLevels levels{};
  for (size_t i = 0; i < field.size(); ++i) {
    uint8_t level = 0;
    while (level < 15 && field[i] >= thresholds[level]) ++level;
    levels[i] = level;
  }
  return levels;
}
