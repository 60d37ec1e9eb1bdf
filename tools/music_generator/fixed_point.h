// Integer building blocks for sound synthesis. Everything here is exact
// integer arithmetic, so the generated samples are the same bytes on every
// machine and with every compiler.
//
//   uint32_t phase = 0;
//   int32_t s = Sine(phase);            // -32767..32767
//   phase += CyclesPerSample(1, 64);    // one cycle every 64 samples
//   Decay env(kOne, 900);               // falls by 1/e every ~900 samples
//   int32_t v = Scale(s, env.Next());
//   std::vector<int8_t> bytes = NormalizeTo8Bit(buffer, 127);
#pragma once

#include <cstdint>
#include <vector>

// Fixed-point one for amplitudes and gains: Q16.
inline constexpr int32_t kOne = 1 << 16;

// Sine of a 32-bit phase (2^32 = one turn), amplitude 32767, from a table
// built with an integer Taylor series and read with linear interpolation.
int32_t Sine(uint32_t phase);

// Phase increment per sample for `cycles` full turns every `samples` samples.
// Exact when `samples` is a power of two.
uint32_t CyclesPerSample(uint32_t cycles, uint32_t samples);

// Phase increment per sample for a frequency in Hz/256 at a sample rate in
// Hz/256, rounded down.
uint32_t FrequencyIncrement(int64_t frequencyQ8, int64_t sampleRateQ8);

// The sample rate (Hz/256) at which a sample plays at a given period: the
// PAL Amiga clock of 3546895 Hz divided by the period.
int64_t PeriodSampleRateQ8(uint32_t period);

// value * gain / kOne, rounded toward minus infinity.
int32_t Scale(int32_t value, int32_t gain);

// White noise in -32768..32767 from a 32-bit xorshift generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  int32_t Next();

 private:
  uint32_t state_;
};

// An exponential envelope: each step the level loses 1/timeConstant of itself,
// so it falls to 1/e after about timeConstant steps.
class Decay {
 public:
  Decay(int32_t start, int32_t timeConstant) : level_(static_cast<int64_t>(start) << 16), timeConstant_(timeConstant) {}
  // The current level (Q16), then one step of decay.
  int32_t Next();

 private:
  int64_t level_;  // Q32
  int32_t timeConstant_;
};

// A one-pole low-pass filter; coefficient kOne passes everything.
class OnePole {
 public:
  explicit OnePole(int32_t coefficient) : coefficient_(coefficient) {}
  int32_t Next(int32_t input);

 private:
  int32_t coefficient_;
  int64_t state_ = 0;  // Q16
};

// A gentle saturation: x - x^3/3 on the range -1.5..1.5 (in units of 32768),
// flat beyond it. Adds warmth and loudness to drums.
int32_t SoftClip(int32_t value);

// Scales a buffer so that its largest magnitude becomes `peak` (1..127) and
// rounds each value to a signed byte.
std::vector<int8_t> NormalizeTo8Bit(const std::vector<int32_t>& buffer, int32_t peak);
