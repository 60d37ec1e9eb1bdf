// The module as the generator builds it, and its MOD file bytes.
//
//   ModImage image;
//   image.samples[0] = {"kick", data, 64, 0, 0};
//   image.patterns.resize(14);
//   image.patterns[1].cells[row][channel] = {sample, NotePeriod(note), 0xF, 4};
//   image.order = {1, 1, 0, ...};
//   std::vector<uint8_t> bytes = SerializeMod(image);
//
// The file layout is the 8-channel variant of the ProTracker format: a
// 20-byte title, 31 sample records of 30 bytes, the song length, byte 951,
// a 128-entry order table, the signature "8CHN" at byte 1080, then the
// patterns (64 rows x 8 channels x 4 bytes) and the sample data.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kChannels = 8;
inline constexpr int kRows = 64;
inline constexpr int kSampleSlots = 31;
inline constexpr int kOrderSlots = 128;
inline constexpr int kHeaderBytes = 1084;
inline constexpr int kPatternBytes = kRows * kChannels * 4;

// Notes are numbered 0 (C-1) to 35 (B-3), the three octaves of the format.
inline constexpr int kNoteCount = 36;
// The ProTracker period of a note at finetune 0.
uint16_t NotePeriod(int note);

// One cell of a pattern. sample 0 and period 0 mean "none".
struct Cell {
  uint8_t sample = 0;
  uint16_t period = 0;
  uint8_t effect = 0;
  uint8_t param = 0;
};

struct Pattern {
  std::array<std::array<Cell, kChannels>, kRows> cells{};
};

// A sample: signed 8-bit data of even length; loopLength 0 means no loop.
// Loop start and length are in bytes and must be even.
struct SampleData {
  std::string name;
  std::vector<int8_t> data;
  uint8_t volume = 64;
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
};

struct ModImage {
  std::array<SampleData, kSampleSlots> samples{};
  std::vector<Pattern> patterns;
  std::vector<uint8_t> order;
};

// The file bytes. Throws std::invalid_argument when the image cannot be
// written as a valid file (odd sizes, a loop outside the sample, order
// entries without a pattern, too many positions).
std::vector<uint8_t> SerializeMod(const ModImage& image);
