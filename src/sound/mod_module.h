// A loaded MOD module as the player and the mixer use it: decoded patterns
// and sample data converted to 16 bits with guard samples around it, so that
// an interpolating mixer may read a few samples beyond either end without
// testing for the edges.
//
//   ModModule module;
//   if (ParseModModule(bytes, size, module) == ModLoadStatus::kOk) { ... }
//   module.samples[3].frames, module.PatternNote(order pattern, row, channel)
#pragma once

#include <cstdint>
#include <memory>

inline constexpr int kModSampleCount = 31;
inline constexpr int kModOrderCount = 128;
inline constexpr int kModRows = 64;
inline constexpr int kModMaxChannels = 8;
// Guard samples before and after every sample buffer: enough for the widest
// interpolation kernel (8 taps reach 3 before and 4 after the position).
inline constexpr int kSampleGuard = 16;

// One cell of a pattern.
struct ModNote {
  uint16_t period;      // 12 bits; 0 = no note
  uint8_t sample;       // 1-31; 0 = none
  uint8_t effect;       // 0-15
  uint8_t parameter;    // 0-255
};

// A sample ready for mixing. `data` points at frame 0 of a buffer that has
// kSampleGuard guard frames before it and kSampleGuard after `frames`.
// The guard after the end repeats the loop when the sample loops (so the
// first pass runs on into the loop seamlessly) and is silent otherwise.
// A looping sample also has `loopData`: the loop alone, with the loop's own
// end before it and its start after it, for the passes after the first.
struct ModSample {
  int32_t frames = 0;       // frames played on the first pass (to the loop end if looping)
  int32_t loopStart = 0;    // in frames
  int32_t loopFrames = 0;   // 0: no loop
  uint8_t volume = 0;       // 0-64
  uint8_t finetune = 0;     // 0-15 (8-15 stand for -8..-1)
  const int16_t* data = nullptr;
  const int16_t* loopData = nullptr;  // frame 0 = loop start
};

struct ModModule {
  char title[21] = {};
  int channels = 4;
  int songLength = 1;       // order positions played, 1-128
  int restartPosition = 0;  // where the song goes on after its end
  int patternCount = 0;
  uint8_t orders[kModOrderCount] = {};
  ModSample samples[kModSampleCount + 1];  // [1..31]; [0] stays empty
  std::unique_ptr<ModNote[]> notes;        // patternCount x 64 rows x channels
  std::unique_ptr<int16_t[]> sampleMemory; // every sample buffer with its guards

  // The cell at (pattern, row, channel); the caller keeps them in range.
  const ModNote& Note(int pattern, int row, int channel) const {
    return notes[static_cast<size_t>((pattern * kModRows + row) * channels + channel)];
  }
};
