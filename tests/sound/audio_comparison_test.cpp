// The audio agrees with libopenmpt's where two good players agree: the
// loudness of every row on each side, and the pitch of held notes.
#include <gtest/gtest.h>

#include <ostream>

#include "audio_analysis.h"
#include "mod_builder.h"
#include "openmpt_reference.h"
#include "sound/period_tables.h"
#include "test_modules.h"

namespace {

constexpr int kRowFrames = 3840;  // 80 ms at 48 kHz

struct AudioCase {
  const char* name;
  std::vector<uint8_t> (*build)();
  SoundInterpolation interpolation;
  int filterLength;         // libopenmpt's matching setting
  int separationPercent;    // ours; libopenmpt's scale is twice as wide
};

// Names the case in test listings.
void PrintTo(const AudioCase& c, std::ostream* out) { *out << c.name; }

class AudioComparisonTest : public testing::TestWithParam<AudioCase> {};

TEST_P(AudioComparisonTest, RowLoudnessCorrelatesOnBothSides) {
  const AudioCase& c = GetParam();
  std::vector<uint8_t> bytes = c.build();
  std::vector<int16_t> reference = OpenmptRender(bytes, 48000, c.filterLength, 2 * c.separationPercent);
  MixSettings settings{48000, true, c.interpolation, c.separationPercent};
  std::vector<int16_t> ours = OurRender(bytes, settings, reference.size() / 2);
  for (int side = 0; side < 2; ++side) {
    std::vector<double> expected = WindowLoudness(reference, kRowFrames, side);
    std::vector<double> actual = WindowLoudness(ours, kRowFrames, side);
    ASSERT_GE(expected.size(), 32u);
    double correlation = Correlation(actual, expected);
    RecordProperty(side == 0 ? "left" : "right", std::to_string(correlation));
    EXPECT_GE(correlation, 0.97) << (side == 0 ? "left" : "right");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modules, AudioComparisonTest,
    testing::Values(AudioCase{"VolumeSinc", VolumeEffectsModule, SoundInterpolation::kBandLimited, 8, 60},
                    AudioCase{"VolumeNone", VolumeEffectsModule, SoundInterpolation::kNone, 1, 60},
                    AudioCase{"SampleSinc", SampleEffectsModule, SoundInterpolation::kBandLimited, 8, 60},
                    AudioCase{"SampleLinear", SampleEffectsModule, SoundInterpolation::kLinear, 2, 30},
                    AudioCase{"PanningSinc", PanningModule, SoundInterpolation::kBandLimited, 8, 50},
                    AudioCase{"BusySinc", BusyEightChannelModule, SoundInterpolation::kBandLimited, 8, 60},
                    AudioCase{"ShowNone", ShowModule, SoundInterpolation::kNone, 1, 60},
                    AudioCase{"ShowLinear", ShowModule, SoundInterpolation::kLinear, 2, 60},
                    AudioCase{"ShowSinc", ShowModule, SoundInterpolation::kBandLimited, 8, 60}),
    [](const testing::TestParamInfo<AudioCase>& param) { return std::string(param.param.name); });

// The pitch effects (slides, tone portamento and glissando, vibrato in
// its three waveforms, arpeggio, finetune) move the pitch tick by tick as
// libopenmpt's do: one tone on each side, its frequency per 20 ms tick.
// The first 5 ms of a tick are left out, where a new note and the fading
// old one overlap differently in every player.
TEST(AudioPitchTest, PitchEffectsFollowLibopenmptTickByTick) {
  constexpr int kTickFrames = 960;
  std::vector<uint8_t> bytes = PitchEffectsModule();
  for (auto [interpolation, filterLength] : {std::pair{SoundInterpolation::kLinear, 2},
                                             std::pair{SoundInterpolation::kBandLimited, 8}}) {
    std::vector<int16_t> reference = OpenmptRender(bytes, 48000, filterLength, 200);
    std::vector<int16_t> ours = OurRender(bytes, MixSettings{48000, true, interpolation, 100}, reference.size() / 2);
    double worst = 0;
    for (int side = 0; side < 2; ++side) {
      std::vector<double> expected = CrossingFrequencies(reference, side, kTickFrames, 240, 48000);
      std::vector<double> actual = CrossingFrequencies(ours, side, kTickFrames, 240, 48000);
      ASSERT_GE(expected.size(), 250u);
      for (size_t tick = 0; tick < expected.size(); ++tick) {
        if (expected[tick] == 0 || actual[tick] == 0) {
          EXPECT_EQ(expected[tick] == 0, actual[tick] == 0) << "tick " << tick << " side " << side;
          continue;
        }
        double cents = Cents(actual[tick], expected[tick]);
        worst = std::max(worst, std::abs(cents));
        EXPECT_LT(std::abs(cents), 5.0) << "tick " << tick << " side " << side << ": " << actual[tick] << " Hz against "
                                        << expected[tick] << " Hz";
      }
    }
    RecordProperty(filterLength == 2 ? "worstCentsLinear" : "worstCentsSinc", std::to_string(worst));
  }
}

// Held notes within 2 cents of libopenmpt's: the period table and the
// clock. B-3 is left out: ProTracker's table rounds it to period 113, 3.9
// cents sharp of the equal-tempered 113.27 at which libopenmpt plays it.
TEST(AudioPitchTest, HeldNotesMatchLibopenmptWithinTwoCents) {
  std::vector<uint8_t> bytes = HeldNotesModule(0);
  std::vector<int16_t> reference = OpenmptRender(bytes, 48000, 8, 100);
  std::vector<int16_t> ours = OurRender(bytes, MixSettings{48000, true, SoundInterpolation::kBandLimited, 50},
                                        reference.size() / 2);
  double worst = 0;
  for (int note = 0; note < kNotesPerFinetune - 1; ++note) {
    double expectedHz = 3546895.0 / ProTrackerPeriods[0][note] / 32;
    size_t from = static_cast<size_t>(note) * 4 * kRowFrames + kRowFrames;  // past the attack
    double referenceHz = PeakFrequency(reference, 0, from, 2 * kRowFrames, 48000, expectedHz);
    double ourHz = PeakFrequency(ours, 0, from, 2 * kRowFrames, 48000, expectedHz);
    double cents = Cents(ourHz, referenceHz);
    worst = std::max(worst, std::abs(cents));
    EXPECT_LT(std::abs(cents), 2.0) << "note " << note << ": " << ourHz << " Hz against " << referenceHz << " Hz";
  }
  RecordProperty("worstCents", std::to_string(worst));
}

// Every finetune plays its row of the table at 3546895 / period Hz: the
// sample's finetune reaches the mixer through the table, at every rate.
TEST(AudioPitchTest, FinetunedNotesPlayAtTheAmigaClockOverTheirPeriod) {
  for (int finetune : {1, 7, 8, 15}) {
    for (int rate : {48000, 22050}) {
      std::vector<uint8_t> bytes = HeldNotesModule(finetune);
      MixSettings settings{rate, true, SoundInterpolation::kLinear, 50};
      int rowFrames = rate * 80 / 1000;
      std::vector<int16_t> ours = OurRender(bytes, settings, static_cast<size_t>(36 * 4 * rowFrames));
      for (int note : {0, 13, 26, 35}) {
        double expectedHz = 3546895.0 / ProTrackerPeriods[finetune][note] / 32;
        size_t from = static_cast<size_t>((note * 4 + 1) * rowFrames);
        double hz = PeakFrequency(ours, 0, from, static_cast<size_t>(2 * rowFrames), rate, expectedHz);
        EXPECT_LT(std::abs(Cents(hz, expectedHz)), 0.5) << "finetune " << finetune << " note " << note << " at " << rate;
      }
    }
  }
}

}  // namespace
