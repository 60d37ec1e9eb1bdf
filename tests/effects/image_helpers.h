// Small helpers the effects tests share: pixel access in 320-wide images,
// reproducible random contents.
#pragma once

#include <cstdint>
#include <random>
#include <vector>


// Pixel (x, y) of a 320-wide image.
inline uint8_t& At320(uint8_t* image, int x, int y) { return image[320 * y + x]; }

// Fills bytes [0, count) with values 0..maxValue from a fixed seed.
inline void FillRandom(uint8_t* buffer, int count, int maxValue, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> value(0, maxValue);
  for (int i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(value(generator));
}

// A copy of a buffer's bytes.
inline std::vector<uint8_t> Snapshot(const uint8_t* buffer, int count) {
  return std::vector<uint8_t>(buffer, buffer + count);
}

