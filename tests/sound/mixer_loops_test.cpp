// Every mixing loop this processor runs gives the bits of the plain
// per-frame loops: for each interpolation, stereo and mono, through volume
// ramps, master volume changes in the middle of blocks, loops, ended
// samples, the three filter banks and saturation.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/cpu_levels.h"
#include "mod_builder.h"
#include "sound/mod_loader.h"
#include "sound/song_renderer.h"
#include "test_modules.h"

namespace {

constexpr int kVolumeSlide = 0xA;

// Full-scale squares on the two left channels, high and low notes, and
// volume slides: the sum overshoots 16 bits. Mixed at 16 kHz the high notes
// step by more than one source frame, into the narrower filter banks.
std::vector<uint8_t> SaturatingModule() {
  ModBuilder mod(4);
  TestSample loud;
  for (int k = 0; k < 64; ++k) loud.data.push_back(static_cast<int8_t>(k < 32 ? 127 : -128));
  loud.loopLength = 64;
  int square = mod.AddSample(loud);
  int p = mod.AddPattern();
  // At 16 kHz C-3 steps by 1.04 source frames (the middle bank), G-3 and B-3
  // by 1.75 and 1.96 (the narrowest).
  static const char* kNotes[] = {"C-1", "G-3", "B-3", "C-2", "C-3"};
  for (int row = 0; row < 64; row += 4) {
    mod.SetCell(p, row, 0, Note(kNotes[(row / 4) % 5]), square);
    mod.SetCell(p, row, 3, Note(kNotes[(row / 4 + 1) % 5]), square);
    mod.SetCell(p, row + 2, 3, 0, 0, kVolumeSlide, 0x0F);
  }
  mod.SetOrders({p});
  return mod.Build();
}

struct LoopsCase {
  const char* name;
  std::vector<uint8_t> (*build)();
  SoundInterpolation interpolation;
  bool stereo;
  int separationPercent;
  int mixRate = 48000;
};

// Names the case in test listings.
void PrintTo(const LoopsCase& c, std::ostream* out) { *out << c.name; }

// Ten seconds in uneven chunks, the master volume moved every few chunks,
// at processor level `level`.
std::vector<int16_t> Render(const ModModule& module, const LoopsCase& c, CpuLevel level) {
  constexpr int kChunk = 1237;
  const int chunks = c.mixRate * 10 / kChunk;
  static const int kVolumes[] = {64, 20, 0, 64, 47, 63};
  const KeepCpuLevel keep;
  UseCpuLevel(level);
  auto renderer = std::make_unique<SongRenderer>();
  StartSongRenderer(*renderer, &module, MixSettings{c.mixRate, c.stereo, c.interpolation, c.separationPercent});
  const int channels = c.stereo ? 2 : 1;
  std::vector<int16_t> pcm(static_cast<size_t>(kChunk * chunks * channels));
  for (int chunk = 0; chunk < chunks; ++chunk) {
    if (chunk % 7 == 3) SetSongMasterVolume(*renderer, kVolumes[(chunk / 7) % 6]);
    RenderSong(*renderer, pcm.data() + static_cast<size_t>(chunk * kChunk * channels), kChunk);
  }
  return pcm;
}

class MixerLoopsTest : public testing::TestWithParam<LoopsCase> {};

TEST_P(MixerLoopsTest, EveryLoopGivesThePortableBits) {
  const LoopsCase& c = GetParam();
  const std::vector<uint8_t> bytes = c.build();
  ModModule module;
  ASSERT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kOk);
  const std::vector<int16_t> portable = Render(module, c, CpuLevel::kPlain);
  for (CpuLevel level : CpuLevelsHere()) {
    if (level == CpuLevel::kPlain) continue;
    const std::vector<int16_t> fast = Render(module, c, level);
    ASSERT_EQ(fast.size(), portable.size());
    size_t differing = 0;
    while (differing < fast.size() && fast[differing] == portable[differing]) ++differing;
    EXPECT_EQ(differing, fast.size()) << "level " << CpuLevelName(level) << " differs first at sample "
                                      << differing;
  }
}

// The saturating module must actually reach the limits, or the case shows nothing.
TEST(MixerLoopsFixture, SaturatingModuleClips) {
  const std::vector<uint8_t> bytes = SaturatingModule();
  ModModule module;
  ASSERT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kOk);
  const std::vector<int16_t> pcm =
      Render(module, LoopsCase{"", SaturatingModule, SoundInterpolation::kBandLimited, true, 100}, ProcessorCpuLevel());
  int clipped = 0;
  for (int16_t sample : pcm) clipped += sample == 32767 || sample == -32768;
  EXPECT_GT(clipped, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, MixerLoopsTest,
    testing::Values(LoopsCase{"ShowSinc", ShowModule, SoundInterpolation::kBandLimited, true, 60},
                    LoopsCase{"ShowSincMono", ShowModule, SoundInterpolation::kBandLimited, false, 60},
                    LoopsCase{"ShowLinear", ShowModule, SoundInterpolation::kLinear, true, 60},
                    LoopsCase{"ShowNearest", ShowModule, SoundInterpolation::kNone, true, 60},
                    LoopsCase{"SaturatingLinear16k", SaturatingModule, SoundInterpolation::kLinear, true, 100, 16000},
                    LoopsCase{"SaturatingNearest16k", SaturatingModule, SoundInterpolation::kNone, true, 100, 16000},
                    LoopsCase{"BusyLinearMono22k", BusyEightChannelModule, SoundInterpolation::kLinear, false, 60, 22050},
                    LoopsCase{"BusySinc", BusyEightChannelModule, SoundInterpolation::kBandLimited, true, 30},
                    LoopsCase{"SampleSinc", SampleEffectsModule, SoundInterpolation::kBandLimited, true, 60},
                    LoopsCase{"VolumeSinc", VolumeEffectsModule, SoundInterpolation::kBandLimited, true, 60},
                    LoopsCase{"SaturatingSinc", SaturatingModule, SoundInterpolation::kBandLimited, true, 100},
                    LoopsCase{"SaturatingSinc16k", SaturatingModule, SoundInterpolation::kBandLimited, true, 100, 16000},
                    LoopsCase{"BusySinc22k", BusyEightChannelModule, SoundInterpolation::kBandLimited, true, 60, 22050}),
    [](const testing::TestParamInfo<LoopsCase>& param) { return std::string(param.param.name); });

}  // namespace
