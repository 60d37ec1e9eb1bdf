// Usage: ImageLevels levels = QuantiseByShares(field, kShares);
//
// Turns a field of real values into 4-bit levels whose histogram follows
// chosen shares: the level boundaries sit at the field's quantiles, so the
// brightest pixels take the top level however the field happens to scale.
#pragma once

#include <array>

#include "image_levels.h"

using ImageField = std::array<double, kImagePixels>;

// shares[k]: the wanted fraction of pixels at level k (summing to 1; levels
// with share 0 stay empty). Equal field values always get the same level, so
// the shares are met as closely as ties allow.
ImageLevels QuantiseByShares(const ImageField& field, const std::array<double, 16>& shares);
