// Synthesis of the seven instruments, in exact integer arithmetic.
#include "instruments.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fixed_point.h"

namespace {

// Fades the last `length` values of a buffer linearly to zero, so that a
// one-shot sound ends without a click.
void FadeOutTail(std::vector<int32_t>& buffer, size_t length) {
  const size_t start = buffer.size() - length;
  for (size_t i = start; i < buffer.size(); ++i) {
    const int64_t remaining = static_cast<int64_t>(buffer.size() - 1 - i);
    buffer[i] = static_cast<int32_t>(buffer[i] * remaining / static_cast<int64_t>(length));
  }
}

// Scales a buffer so that its peak lies `drivePercent` of the way to the
// saturation's knee (beyond 100, past it, where the tops flatten) and bends
// it: quiet parts keep their shape, the peaks are rounded off, and the tone
// carries more loudness for its peak.
std::vector<int32_t> Saturated(const std::vector<int32_t>& buffer, int drivePercent) {
  int64_t peak = 1;
  for (int32_t v : buffer) peak = std::max<int64_t>(peak, v < 0 ? -static_cast<int64_t>(v) : v);
  std::vector<int32_t> bent(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i)
    bent[i] = SoftClip(static_cast<int32_t>(static_cast<int64_t>(buffer[i]) * (32768 * 3 / 2) * drivePercent / 100 / peak));
  return bent;
}

// The amplitude (Q16) of harmonic k in a saw-like spectrum rolled off above
// harmonic cutoffQ4/16: (1/k) * c^2 / (c^2 + k^2).
int32_t RolledOffHarmonic(int k, int cutoffQ4) {
  const int64_t c2 = static_cast<int64_t>(cutoffQ4) * cutoffQ4;
  const int64_t k2 = static_cast<int64_t>(k) * k * 256;
  return static_cast<int32_t>(int64_t{kOne} * c2 / (k * (c2 + k2)));
}

// Writes `count` cycles of `cycleLength` samples of a sum of harmonics,
// starting at buffer[offset]; every cycle starts at phase 0.
void AddHarmonicCycles(std::vector<int32_t>& buffer, size_t offset, uint32_t cycleLength, size_t count,
                       const std::vector<int32_t>& amplitudes) {
  for (size_t c = 0; c < count; ++c) {
    for (uint32_t n = 0; n < cycleLength; ++n) {
      int64_t sum = 0;
      for (size_t k = 1; k < amplitudes.size(); ++k) {
        const uint32_t phase = CyclesPerSample(static_cast<uint32_t>(k) * n % cycleLength, cycleLength);
        sum += Scale(Sine(phase), amplitudes[k]);
      }
      buffer[offset + c * cycleLength + n] += static_cast<int32_t>(sum);
    }
  }
}

// The kick: a sine that drops from about 200 Hz to 46 Hz within about ten
// milliseconds, so that its weight comes at once, a short noise click on
// top, driven hard into the saturation and dying away fast: its weight
// stays within the first 40 ms, off the rows that follow.
SampleData BuildKick(uint32_t bytes) {
  const int64_t rate = PeriodSampleRateQ8(NotePeriod(kKickHomeNote));
  std::vector<int32_t> buffer(bytes);
  Decay sweep(kOne, 90);
  Decay amplitude(kOne, 420);
  Decay click(kOne, 10);
  Noise noise(0x1234567u);
  OnePole clickTone(kOne / 3);
  uint32_t phase = 0;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const int64_t frequencyQ8 = (46 << 8) + ((static_cast<int64_t>(sweep.Next()) * 156) >> 8);
    const int32_t body = Scale(Sine(phase), amplitude.Next());
    const int32_t tick = Scale(clickTone.Next(noise.Next()), click.Next() / 2);
    buffer[i] = SoftClip(Scale(body + tick, kOne * 3));
    phase += FrequencyIncrement(frequencyQ8, rate);
  }
  FadeOutTail(buffer, 400);
  return {"kick", NormalizeTo8Bit(buffer, 127), 64, 0, 0};
}

// The snare: two short tones for the drum's body and band-passed noise for
// its wires. Made for G-3, where the wires reach 12 kHz.
SampleData BuildSnare(uint32_t bytes) {
  const int64_t rate = PeriodSampleRateQ8(NotePeriod(kSnareHomeNote));
  std::vector<int32_t> buffer(bytes);
  Decay bodyLow(kOne, 380);
  Decay bodyHigh(kOne / 2, 200);
  Decay wires(kOne, 760);
  Decay drop(kOne, 300);
  Noise noise(0x9E3779B9u);
  OnePole brightEdge(kOne * 9 / 10);
  OnePole lowEdge(kOne / 20);
  uint32_t low = 0;
  uint32_t high = 0;
  for (size_t i = 0; i < buffer.size(); ++i) {
    const int64_t lowQ8 = (168 << 8) + ((static_cast<int64_t>(drop.Next()) * 40) >> 8);
    const int32_t body = Scale(Sine(low), bodyLow.Next()) + Scale(Sine(high), bodyHigh.Next());
    const int32_t bright = brightEdge.Next(noise.Next());
    const int32_t band = bright - lowEdge.Next(bright);
    const int32_t wire = Scale(band, wires.Next());
    buffer[i] = SoftClip(Scale(body, kOne * 6 / 10) + Scale(wire, kOne * 8 / 5));
    low += FrequencyIncrement(lowQ8, rate);
    high += FrequencyIncrement(330 << 8, rate);
  }
  FadeOutTail(buffer, 500);
  return {"snare", NormalizeTo8Bit(buffer, 127), 64, 0, 0};
}

// The closed hat: noise with its lower half taken away and its very top
// rounded off, saturated so that it cuts through, very short. Made for
// A-3, where the sample rate lets it reach 14 kHz.
SampleData BuildHat(uint32_t bytes) {
  std::vector<int32_t> buffer(bytes);
  Decay level(kOne, 900);
  Noise noise(0x2545F491u);
  OnePole body1(kOne / 2);
  OnePole body2(kOne / 2);
  OnePole sheen(kOne * 3 / 4);
  for (size_t i = 0; i < buffer.size(); ++i) {
    const int32_t n = noise.Next();
    const int32_t once = n - body1.Next(n);
    const int32_t twice = once - body2.Next(once);
    buffer[i] = Scale(sheen.Next(twice), level.Next());
  }
  FadeOutTail(buffer, 200);
  return {"hat", NormalizeTo8Bit(Saturated(buffer, 180), 127), 64, 0, 0};
}

// The bass: 16 cycles of 64 samples whose upper harmonics die away over the
// first cycles, the last two looped; odd harmonics a little stronger for
// a hollow, woody tone, driven into the saturation for weight.
SampleData BuildBass(uint32_t bytes) {
  constexpr uint32_t cycle = 64;
  const size_t cycles = bytes / cycle;
  std::vector<int32_t> buffer(bytes);
  for (size_t c = 0; c < cycles; ++c) {
    const int step = static_cast<int>(c < cycles - 2 ? c : cycles - 2);
    const int span = static_cast<int>(cycles - 2);
    const int cutoffQ4 = 6 * 16 + (14 * 16 * (span - step) * (span - step)) / (span * span);
    std::vector<int32_t> amplitudes(25, 0);
    for (int k = 1; k <= 24; ++k) {
      const int32_t a = RolledOffHarmonic(k, cutoffQ4);
      amplitudes[static_cast<size_t>(k)] = k % 2 == 1 ? a : a * 2 / 3;
    }
    AddHarmonicCycles(buffer, c * cycle, cycle, 1, amplitudes);
  }
  return {"bass", NormalizeTo8Bit(Saturated(buffer, 400), 127), 64, bytes - 2 * cycle, 2 * cycle};
}

// The lead: a square wave blended with a saw, bright at the start and
// settling to a rounder tone, a little saturated; 24 cycles of 32 samples,
// the last two looped.
SampleData BuildLead(uint32_t bytes) {
  constexpr uint32_t cycle = 32;
  const size_t cycles = bytes / cycle;
  std::vector<int32_t> buffer(bytes);
  for (size_t c = 0; c < cycles; ++c) {
    const int step = static_cast<int>(c < cycles - 2 ? c : cycles - 2);
    const int span = static_cast<int>(cycles - 2);
    const int cutoffQ4 = 8 * 16 + (10 * 16 * (span - step)) / span;
    std::vector<int32_t> amplitudes(16, 0);
    for (int k = 1; k <= 15; ++k) {
      const int32_t a = RolledOffHarmonic(k, cutoffQ4);
      amplitudes[static_cast<size_t>(k)] = k % 2 == 1 ? a : a * 2 / 5;
    }
    AddHarmonicCycles(buffer, c * cycle, cycle, 1, amplitudes);
  }
  return {"lead", NormalizeTo8Bit(Saturated(buffer, 350), 127), 64, bytes - 2 * cycle, 2 * cycle};
}

// The pad: three soft saws, one in tune and two a quarter tone apart around
// it, over a loop of 2048 samples (64 of the 32-sample cycles), so that
// the three beat slowly against each other like a small string section.
// The detuned pair starts a quarter turn either side of the main voice,
// so the sample starts at zero and a new note does not click. Driven well
// into the saturation, so the held chords fill the mix.
SampleData BuildPad(uint32_t bytes) {
  const uint32_t loop = bytes;
  struct Voice {
    uint32_t cycles;
    int32_t gain;
    uint32_t quarterTurns;  // starting phase of the fundamental
  };
  const Voice voices[] = {{64, kOne, 0}, {63, kOne * 2 / 5, 1}, {65, kOne * 2 / 5, 3}};
  std::vector<int32_t> amplitudes(9, 0);
  for (int k = 1; k <= 8; ++k) amplitudes[static_cast<size_t>(k)] = RolledOffHarmonic(k, 4 * 16);
  std::vector<int32_t> buffer(bytes);
  for (uint32_t n = 0; n < loop; ++n) {
    int64_t sum = 0;
    for (const Voice& voice : voices) {
      for (uint32_t k = 1; k < amplitudes.size(); ++k) {
        const uint32_t turns = voice.cycles * k * n % loop;
        const uint32_t start = voice.quarterTurns * k << 30;  // k quarter turns, modulo one turn
        sum += Scale(Scale(Sine(CyclesPerSample(turns, loop) + start), amplitudes[k]), voice.gain);
      }
    }
    buffer[n] = static_cast<int32_t>(sum);
  }
  return {"pad", NormalizeTo8Bit(Saturated(buffer, 500), 127), 64, 0, loop};
}

// The bell: a fundamental of 32 samples per cycle with harmonic and
// inharmonic partials that ring out at different speeds; once they have
// died away the pure fundamental is looped, so notes can be held and faded.
// A little saturation rounds the first peaks off.
SampleData BuildBell(uint32_t bytes) {
  constexpr uint32_t cycle = 32;
  const uint32_t loopLength = 2 * cycle;
  const size_t loopStart = bytes - loopLength;
  struct Partial {
    uint32_t ratioQ8;  // frequency relative to the fundamental, Q8
    int32_t gain;
    int32_t timeConstant;
  };
  const Partial partials[] = {
      {512, kOne * 45 / 100, 900},  {768, kOne * 20 / 100, 500},  {707, kOne * 35 / 100, 480},
      {1382, kOne * 20 / 100, 220}, {2286, kOne * 8 / 100, 110},
  };
  std::vector<int32_t> buffer(bytes);
  // The fundamental decays until the loop, then holds its level.
  Decay fundamental(kOne, 3000);
  int32_t held = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const int32_t level = i < loopStart ? fundamental.Next() : held;
    if (i + 1 == loopStart) held = level;
    const uint32_t turn = static_cast<uint32_t>(i % cycle);
    buffer[i] = Scale(Sine(CyclesPerSample(turn, cycle)), level);
  }
  held = 0;
  for (const Partial& partial : partials) {
    Decay level(partial.gain, partial.timeConstant);
    const uint32_t increment = static_cast<uint32_t>((static_cast<uint64_t>(partial.ratioQ8) << 32) / (cycle * 256));
    uint32_t phase = 0;
    for (size_t i = 0; i < loopStart; ++i) {
      // A linear window brings every partial to silence at the loop start.
      const int64_t window = static_cast<int64_t>(loopStart - i);
      const int32_t tone = Scale(Sine(phase), level.Next());
      buffer[i] += static_cast<int32_t>(tone * std::min<int64_t>(window, 400) / 400);
      phase += increment;
    }
  }
  return {"bell", NormalizeTo8Bit(Saturated(buffer, 160), 127), 64, static_cast<uint32_t>(loopStart), loopLength};
}

}  // namespace

std::array<SampleData, kInstrumentCount> BuildInstruments() {
  std::array<SampleData, kInstrumentCount> set = {
      BuildKick(kInstrumentBytes[kKick]), BuildSnare(kInstrumentBytes[kSnare]),
      BuildHat(kInstrumentBytes[kHat]),   BuildBass(kInstrumentBytes[kBass]),
      BuildLead(kInstrumentBytes[kLead]), BuildPad(kInstrumentBytes[kPad]),
      BuildBell(kInstrumentBytes[kBell])};
  for (size_t i = 0; i < set.size(); ++i) {
    if (set[i].data.size() != kInstrumentBytes[i]) throw std::logic_error("instrument length changed");
    set[i].volume = kInstrumentVolumes[i];
  }
  return set;
}
