// The test modules' writer.
#include "mod_builder.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "sound/period_tables.h"

// The signature follows the channel count unless one is given.
ModBuilder::ModBuilder(int channels, const char* signature) : channels_(channels) {
  if (signature != nullptr) {
    signature_ = signature;
  } else {
    // One-digit counts give the four characters that Build copies, such as "6CHN".
    signature_ = channels == 4 ? "M.K." : std::to_string(channels) + "CHN";
  }
}

// Appends a sample record and its data.
int ModBuilder::AddSample(const TestSample& sample) {
  samples_.push_back(sample);
  // The size after appending is the 1-based number that cells use; 0 is left for a cell without a
  // sample.
  return static_cast<int>(samples_.size());
}

// Appends an empty pattern.
int ModBuilder::AddPattern() {
  // 64 rows stored one after another, each cell starting as all zeros, which is an empty cell.
  patterns_.emplace_back(static_cast<size_t>(64 * channels_));
  return static_cast<int>(patterns_.size()) - 1;
}

// Sets one cell.
void ModBuilder::SetCell(int pattern, int row, int channel, int period, int sample, int effect, int parameter) {
  // A bad pattern or cell index throws, but a channel that is too high lands in the next row: row
  // 0, channel 4 of a four-channel module is row 1, channel 0.
  patterns_.at(static_cast<size_t>(pattern)).at(static_cast<size_t>(row * channels_ + channel)) =
      TestCell{period, sample, effect, parameter};
}

void ModBuilder::SetOrders(const std::vector<int>& orders) { orders_ = orders; }

namespace {
// A big-endian word.
void PutWord(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}
}  // namespace

// Header, patterns, then the sample data, as a tracker saves them.
std::vector<uint8_t> ModBuilder::Build() const {
  // 20 bytes of title, 31 sample records of 30, song length, restart, 128 orders and the
  // signature: 20 + 930 + 2 + 128 + 4 = 1084. Records of samples not added stay zero.
  std::vector<uint8_t> out(1084, 0);
  std::memcpy(out.data(), "oxlin test", 10);
  for (size_t s = 0; s < samples_.size(); ++s) {
    const TestSample& sample = samples_[s];
    size_t record = 20 + 30 * s;
    // Lengths and loops are stored in 16-bit words, hence the halving and the need for even frame
    // counts.
    PutWord(out, record + 22, static_cast<int>(sample.data.size() / 2));
    out[record + 24] = static_cast<uint8_t>(sample.finetune & 0x0F);
    out[record + 25] = static_cast<uint8_t>(sample.volume);
    PutWord(out, record + 26, sample.loopStart / 2);
    // A loop of one word is the format's way of saying there is none.
    PutWord(out, record + 28, sample.loopLength > 0 ? sample.loopLength / 2 : 1);
  }
  out[950] = static_cast<uint8_t>(orders_.size());
  out[951] = static_cast<uint8_t>(restart_);
  // The table has room for 128 entries; more would run into the signature at 1080.
  for (size_t i = 0; i < orders_.size(); ++i) out[952 + i] = static_cast<uint8_t>(orders_[i]);
  std::memcpy(out.data() + 1080, signature_.data(), 4);
  for (const std::vector<TestCell>& pattern : patterns_) {
    for (const TestCell& cell : pattern) {
      // The sample number is split over two bytes around the period. Sample 0x12, period 0x1AC,
      // effect 0xF and parameter 6 become 11 AC 2F 06.
      out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | ((cell.period >> 8) & 0x0F)));
      out.push_back(static_cast<uint8_t>(cell.period & 0xFF));
      out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F)));
      out.push_back(static_cast<uint8_t>(cell.parameter));
    }
  }
  // The data has no offsets of its own: a reader finds each sample by adding up the lengths before
  // it, so the order must match the records.
  for (const TestSample& sample : samples_) {
    for (int8_t value : sample.data) out.push_back(static_cast<uint8_t>(value));
  }
  return out;
}

// Looks the name up in the finetune-0 row.
int Note(const char* name) {
  static const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  for (int n = 0; n < 12; ++n) {
    if (std::strncmp(name, kNames[n], 2) == 0) {
      // "C#2" has n = 1 and octave 1, so it reads entry 13. The digit is not checked and must be 1
      // to 3.
      int octave = name[2] - '1';
      return ProTrackerPeriods[0][octave * 12 + n];
    }
  }
  throw std::invalid_argument(name);
}

// A looping square wave.
TestSample SquareWave(int period, int cycles) {
  TestSample sample;
  for (int c = 0; c < cycles; ++c) {
    for (int i = 0; i < period; ++i) sample.data.push_back(static_cast<int8_t>(i < period / 2 ? 100 : -100));
  }
  // The loop start stays 0, so the whole waveform repeats. Whole cycles make the seam continuous.
  sample.loopLength = static_cast<int>(sample.data.size());
  return sample;
}

// A looping sine wave.
TestSample SineWave(int period, int cycles) {
  TestSample sample;
  for (int i = 0; i < period * cycles; ++i) {
    sample.data.push_back(static_cast<int8_t>(std::lround(100 * std::sin(2 * std::numbers::pi * i / period))));
  }
  sample.loopLength = static_cast<int>(sample.data.size());
  return sample;
}

// Noise that fades out, not looping.
TestSample NoiseHit(int frames, uint32_t seed) {
  TestSample sample;
  uint32_t state = seed;
  for (int i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps, so a seed gives the same noise on every run.
    state = state * 1664525u + 1013904223u;
    double envelope = 1.0 - static_cast<double>(i) / frames;
    // The top byte less 128 lies in -128 to 127 and the envelope only shrinks it, so it fits 8
    // bits: 100 half-way through becomes 50.
    int value = static_cast<int>((static_cast<int>(state >> 24) - 128) * envelope);
    sample.data.push_back(static_cast<int8_t>(value));
  }
  return sample;
}
