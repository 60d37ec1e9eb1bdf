// Usage: uint64_t h = HashBits(seed, i, j); double u = UnitFromBits(h);
//
// A stateless integer hash for the generators: the same inputs give the same
// bits on every machine, so generated content is reproducible byte for byte.
#pragma once

#include <cstdint>

// Mixes a seed and two lattice indices into 64 well-spread bits (splitmix64
// finaliser applied twice).
constexpr uint64_t HashBits(uint64_t seed, uint64_t i, uint64_t j) {
  uint64_t z = seed * 0x9E3779B97F4A7C15ULL + i * 0xBF58476D1CE4E5B9ULL + j * 0x94D049BB133111EBULL;
  for (int round = 0; round < 2; ++round) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    z += 0x9E3779B97F4A7C15ULL;
  }
  return z;
}

// The top 53 bits as a double in [0, 1); the conversion is exact.
constexpr double UnitFromBits(uint64_t bits) {
  return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}
