// Usage: double n = PeriodicValueNoise(seed, x, y, 8);   // x, y in pixels
//
// Smooth value noise on the 128-pixel square that wraps in both directions:
// random values on a lattice of `cells` x `cells` points, blended with a
// quintic fade. Used for the cloud texture (which must tile) and to bend the
// relief's cells out of round.
#pragma once

#include <cstdint>

// Noise value in [0, 1] at (x, y); `cells` lattice steps across 128 pixels.
double PeriodicValueNoise(uint64_t seed, double x, double y, int cells);
