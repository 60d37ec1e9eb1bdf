// Writes small MOD files for the tests: patterns cell by cell, samples from
// generated waveforms.
//
//   ModBuilder mod(4);
//   int square = mod.AddSample(SquareWave(64, 32));
//   int p = mod.AddPattern();
//   mod.SetCell(p, 0, 0, Note("C-2"), square, 0xF, 4);
//   mod.SetOrders({p});
//   std::vector<uint8_t> bytes = mod.Build();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestSample {
  std::vector<int8_t> data;  // even length
  int volume = 64;
  int finetune = 0;          // 0-15
  int loopStart = 0;         // frames, even
  int loopLength = 0;        // frames, even; 0 = no loop
};

struct TestCell {
  int period = 0;
  int sample = 0;
  int effect = 0;
  int parameter = 0;
};

class ModBuilder {
 public:
  explicit ModBuilder(int channels, const char* signature = nullptr);
  int AddSample(const TestSample& sample);   // returns 1-31
  int AddPattern();                          // returns 0-based number
  void SetCell(int pattern, int row, int channel, int period, int sample, int effect = 0, int parameter = 0);
  void SetOrders(const std::vector<int>& orders);
  void SetRestart(int restart) { restart_ = restart; }
  std::vector<uint8_t> Build() const;

 private:
  int channels_;
  std::string signature_;
  std::vector<TestSample> samples_;
  std::vector<std::vector<TestCell>> patterns_;
  std::vector<int> orders_;
  int restart_ = 0x7F;
};

// The finetune-0 period of a note name "C-1" .. "B-3" ("C#2" for sharps).
int Note(const char* name);
// A looping waveform of `cycles` cycles of `period` frames at amplitude 100.
TestSample SquareWave(int period, int cycles);
TestSample SineWave(int period, int cycles);
// A decaying noise burst without a loop.
TestSample NoiseHit(int frames, uint32_t seed);
