// Integer sine table, noise, envelopes and the final 8-bit conversion.
#include "fixed_point.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

// Integer arithmetic for sound synthesis, from oscillator phases to the final bytes. A caller
// advances a 32-bit phase by an increment from CyclesPerSample or FrequencyIncrement, and its
// overflow is the wrap to the next turn. Noise, Decay and OnePole carry state between calls, so
// their output depends on the number and order of Next calls. NormalizeTo8Bit comes last and needs
// the whole buffer, since it scales by the largest magnitude.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// pi in Q30, rounded.
constexpr int64_t kPiQ30 = 3373259426;

// Multiplies two Q30 values.
constexpr int64_t MulQ30(int64_t a, int64_t b) { return (a * b) >> 30; }

// sin(x) for x in Q30 within 0..pi/2 by the Taylor series up to x^11, which
// is accurate to far below one part in 32767 on that range.
constexpr int64_t SineQ30FirstQuadrant(int64_t x) {
  const int64_t x2 = MulQ30(x, x);
  int64_t term = x;
  int64_t sum = x;
  for (int k = 1; k <= 5; ++k) {
    // Each term comes from the one before: k = 1 divides by 2 * 3 for -x^3/3!, k = 5 by 10 * 11
    // for -x^11/11!.
    term = -MulQ30(term, x2) / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// The full turn in kTableSize steps, amplitude 32767, rounded to nearest.
std::array<int32_t, kTableSize + 1> BuildSineTable() {
  std::array<int32_t, kTableSize + 1> table{};
  constexpr int quarter = kTableSize / 4;
  for (int i = 0; i <= quarter; ++i) {
    const int64_t x = kPiQ30 / 2 * i / quarter;
    const int64_t s = SineQ30FirstQuadrant(x);
    const int32_t value = static_cast<int32_t>((s * 32767 + (int64_t{1} << 29)) >> 30);
    // One computed quarter is mirrored into the other three, so both half waves match exactly.
    table[static_cast<size_t>(i)] = value;
    table[static_cast<size_t>(2 * quarter - i)] = value;
    table[static_cast<size_t>(2 * quarter + i)] = -value;
    table[static_cast<size_t>(4 * quarter - i)] = -value;
  }
  // The extra entry lets Sine read index + 1 at the last step without wrapping.
  table[kTableSize] = table[0];
  return table;
}

const std::array<int32_t, kTableSize + 1>& SineTable() {
  static const std::array<int32_t, kTableSize + 1> table = BuildSineTable();
  return table;
}

}  // namespace

int32_t Sine(uint32_t phase) {
  const auto& table = SineTable();
  const uint32_t index = phase >> (32 - kTableBits);
  // The top 12 bits pick the entry, the next 16 place the phase between two entries, and the
  // lowest 4 are dropped.
  const int32_t fraction = static_cast<int32_t>((phase >> (32 - kTableBits - 16)) & 0xFFFF);
  const int32_t a = table[index];
  const int32_t b = table[index + 1];
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * fraction) >> 16);
}

uint32_t CyclesPerSample(uint32_t cycles, uint32_t samples) {
  if (samples == 0) throw std::invalid_argument("zero samples per cycle");
  return static_cast<uint32_t>((static_cast<uint64_t>(cycles) << 32) / samples);
}

uint32_t FrequencyIncrement(int64_t frequencyQ8, int64_t sampleRateQ8) {
  if (sampleRateQ8 <= 0 || frequencyQ8 < 0) throw std::invalid_argument("bad frequency");
  return static_cast<uint32_t>((static_cast<uint64_t>(frequencyQ8) << 32) / static_cast<uint64_t>(sampleRateQ8));
}

int64_t PeriodSampleRateQ8(uint32_t period) {
  if (period == 0) throw std::invalid_argument("zero period");
  return (int64_t{3546895} << 8) / period;
}

int32_t Scale(int32_t value, int32_t gain) {
  return static_cast<int32_t>((static_cast<int64_t>(value) * gain) >> 16);
}

int32_t Noise::Next() {
  // A state of 0 would stay 0 for good, so the seed must not be 0.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<int32_t>(state_ >> 16) - 32768;
}

int32_t Decay::Next() {
  // Read before the decay, so the first call returns the start value: from 65536 with time
  // constant 10 the calls give 65536, 58982, 53084.
  const int32_t current = static_cast<int32_t>(level_ >> 16);
  level_ -= level_ / timeConstant_;
  return current;
}

int32_t OnePole::Next(int32_t input) {
  // Moves coefficient_/65536 of the way to the input: with kOne / 2 and a steady input of 1000 the
  // outputs are 500, 750, 875.
  state_ += ((static_cast<int64_t>(input) << 16) - state_) * coefficient_ >> 16;
  return static_cast<int32_t>(state_ >> 16);
}

int32_t SoftClip(int32_t value) {
  constexpr int64_t unit = 32768;
  constexpr int64_t limit = unit * 3 / 2;
  int64_t x = value;
  if (x > limit) x = limit;
  if (x < -limit) x = -limit;
  // x - x^3 / (3 * 1.5^2), scaled so that the curve is flat at +-1.5.
  const int64_t cubic = x * x / unit * x / unit;
  // 4/27 is 1 / (3 * 1.5^2). At the limit of 49152 cubic is 110592, so 16384 is taken off and
  // 32768 remains, the largest result.
  return static_cast<int32_t>(x - cubic * 4 / 27);
}

std::vector<int8_t> NormalizeTo8Bit(const std::vector<int32_t>& buffer, int32_t peak) {
  if (peak < 1 || peak > 127) throw std::invalid_argument("peak must be 1-127");
  // Starting at 1 keeps a silent buffer from dividing by zero.
  int64_t largest = 1;
  for (int32_t v : buffer) largest = std::max<int64_t>(largest, std::llabs(v));
  std::vector<int8_t> out;
  out.reserve(buffer.size());
  for (int32_t v : buffer) {
    const int64_t scaled = static_cast<int64_t>(v) * peak;
    // Round half away from zero, symmetrically for both signs.
    const int64_t rounded = scaled >= 0 ? (scaled + largest / 2) / largest : -((-scaled + largest / 2) / largest);
    // No magnitude exceeds largest, so the result stays within +-peak and fits a byte. With
    // largest 200 and peak 127, -50 becomes -32.
    out.push_back(static_cast<int8_t>(rounded));
  }
  return out;
}
