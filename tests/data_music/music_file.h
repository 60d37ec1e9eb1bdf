// Reading the committed module in the music tests.
#pragma once

#include <cstdint>
#include <vector>

#include "mod_timeline.h"

// The committed src/data/oxlin.mod.
inline const std::vector<uint8_t>& CommittedModule() {
  static const std::vector<uint8_t> bytes = ReadFileBytes(COMMITTED_MODULE_PATH);
  return bytes;
}

// The 8-channel layout of the file.
inline constexpr size_t kModHeaderBytes = 1084;
inline constexpr size_t kModChannels = 8;
inline constexpr size_t kModPatternBytes = 64 * kModChannels * 4;

struct ModCell {
  int sample;
  int period;
  int effect;
  int param;
};

inline ModCell CellAt(const std::vector<uint8_t>& file, size_t pattern, size_t row, size_t channel) {
  const uint8_t* b = &file[kModHeaderBytes + pattern * kModPatternBytes + (row * kModChannels + channel) * 4];
  return {(b[0] & 0xF0) | (b[2] >> 4), ((b[0] & 0x0F) << 8) | b[1], b[2] & 0x0F, b[3]};
}
