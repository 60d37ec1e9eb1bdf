// The MOD reader: signatures, sample data and loops against the file's
// size, and the guard frames the mixer relies on.
#include <gtest/gtest.h>

#include <ostream>

#include "mod_builder.h"
#include "sound/mod_loader.h"
#include "test_modules.h"

namespace {

// One signature and the channel count the loader should report for it.
struct SignatureCase {
  const char* signature;
  int channels;  // 0: refused
};

// Names the case in test listings.
void PrintTo(const SignatureCase& c, std::ostream* out) { *out << c.signature; }

class SignatureTest : public testing::TestWithParam<SignatureCase> {};

TEST_P(SignatureTest, ChannelCountComesFromTheSignature) {
  const SignatureCase& c = GetParam();
  // A refused signature is still put on a complete four-channel file, so that the signature is the
  // only thing the loader can object to.
  int channels = c.channels != 0 ? c.channels : 4;
  ModBuilder mod(channels, c.signature);
  mod.AddSample(SquareWave(32, 2));
  mod.SetOrders({mod.AddPattern()});
  std::vector<uint8_t> bytes = mod.Build();
  ModModule module;
  ModLoadStatus status = ParseModModule(bytes.data(), bytes.size(), module);
  if (c.channels == 0) {
    EXPECT_EQ(status, ModLoadStatus::kInvalid);
    // A refusal must leave no note data behind in the module.
    EXPECT_EQ(module.notes, nullptr);
  } else {
    ASSERT_EQ(status, ModLoadStatus::kOk);
    EXPECT_EQ(module.channels, c.channels);
  }
}

// The refused ones include a lower-case "m.k.", so the comparison has to respect case.
INSTANTIATE_TEST_SUITE_P(Signatures, SignatureTest,
                         testing::Values(SignatureCase{"M.K.", 4}, SignatureCase{"M!K!", 4}, SignatureCase{"4CHN", 4},
                                         SignatureCase{"6CHN", 6}, SignatureCase{"8CHN", 8}, SignatureCase{"FLT4", 0},
                                         SignatureCase{"2CHN", 0}, SignatureCase{"m.k.", 0}));

// Loads a test module, failing the test if it does not load.
ModModule Load(const std::vector<uint8_t>& bytes) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one to
  // return. After a failure the caller carries on with whatever the module holds.
  ModModule module;
  EXPECT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kOk);
  return module;
}

TEST(ModLoaderTest, ReadsCellsOrdersAndSampleFields) {
  ModBuilder mod(4);
  TestSample sample = SineWave(16, 4);
  sample.volume = 77;  // above 64: held at 64
  sample.finetune = 0xF;
  int s = mod.AddSample(sample);
  int a = mod.AddPattern();
  int b = mod.AddPattern();
  // The last row and channel, with sample 31 and parameter 0xD5, use both halves of the split
  // sample number and catch a wrong cell index. Sample 31 has no data, which a cell may still
  // name.
  mod.SetCell(b, 63, 3, Note("B-3"), 31, 0xE, 0xD5);
  mod.SetCell(a, 0, 0, Note("C-1"), s, 0xF, 6);
  // The second pattern comes first and is repeated, so song length (3), pattern count (2) and
  // order numbers cannot be mistaken for one another.
  mod.SetOrders({b, a, b});
  ModModule module = Load(mod.Build());
  EXPECT_EQ(module.songLength, 3);
  EXPECT_EQ(module.patternCount, 2);
  EXPECT_EQ(module.orders[0], 1);
  EXPECT_EQ(module.orders[1], 0);
  const ModNote& note = module.Note(1, 63, 3);
  EXPECT_EQ(note.period, 113);
  EXPECT_EQ(note.sample, 31);
  EXPECT_EQ(note.effect, 0xE);
  EXPECT_EQ(note.parameter, 0xD5);
  EXPECT_EQ(module.Note(0, 0, 0).period, 856);
  EXPECT_EQ(module.samples[1].volume, 64);
  EXPECT_EQ(module.samples[1].finetune, 15);
  EXPECT_EQ(module.samples[1].frames, 64);
  EXPECT_EQ(module.samples[1].loopFrames, 64);
  // 8-bit data is scaled to 16 bits by 256. Frame 1 is checked because frame 0 of a sine is 0 and
  // would pass at any scale.
  EXPECT_EQ(module.samples[1].data[1], sample.data[1] * 256);
}

TEST(ModLoaderTest, SampleDataPastTheEndIsCutAtTheEnd) {
  ModBuilder mod(4);
  TestSample first = NoiseHit(1000, 1);
  TestSample second = NoiseHit(1000, 2);
  mod.AddSample(first);
  mod.AddSample(second);
  mod.SetOrders({mod.AddPattern()});
  std::vector<uint8_t> bytes = mod.Build();
  // The file ends with the two samples of 1000 bytes, so this takes 700 bytes off the second.
  bytes.resize(bytes.size() - 1000 + 300);  // 300 bytes of the second sample remain
  ModModule module = Load(bytes);
  EXPECT_EQ(module.samples[1].frames, 1000);
  EXPECT_EQ(module.samples[2].frames, 300);
  // The last frame that survived, next to the first guard frame checked below.
  EXPECT_EQ(module.samples[2].data[299], second.data[299] * 256);
  EXPECT_EQ(module.samples[2].data[300], 0);  // the guard after a one-shot sample is silent
  // The file now ends 300 bytes into the second sample; taking off 800 leaves 500 of the first.
  bytes.resize(bytes.size() - 300 - 500);     // now the first is cut too, the second is gone
  module = Load(bytes);
  EXPECT_EQ(module.samples[1].frames, 500);
  EXPECT_EQ(module.samples[2].frames, 0);
}

// A loop as the file declares it and as the loader should fit it to the sample. A fitted length of
// 0 means that the sample plays once.
struct LoopCase {
  const char* name;
  int length, loopStart, loopLength;       // as declared (frames)
  int frames, fittedStart, fittedLength;   // as loaded
};

// Names the case in test listings.
void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

class LoopFitTest : public testing::TestWithParam<LoopCase> {};

TEST_P(LoopFitTest, LoopsStayInsideTheSample) {
  const LoopCase& c = GetParam();
  ModBuilder mod(4);
  // Noise rather than a steady wave, with only the loop fields varied from case to case.
  TestSample sample = NoiseHit(c.length, 4);
  sample.loopStart = c.loopStart;
  sample.loopLength = c.loopLength;
  mod.AddSample(sample);
  mod.SetOrders({mod.AddPattern()});
  ModModule module = Load(mod.Build());
  const ModSample& loaded = module.samples[1];
  EXPECT_EQ(loaded.frames, c.frames);
  EXPECT_EQ(loaded.loopStart, c.fittedStart);
  EXPECT_EQ(loaded.loopFrames, c.fittedLength);
  // `loopData` is set exactly when there is a loop, so its being null can stand for a one-shot
  // sample.
  EXPECT_EQ(loaded.loopData != nullptr, c.fittedLength > 0);
}

// A loop inside the sample cuts the frames to its end, 20 + 40 = 60. One that overruns is
// shortened: 60 + 80 passes 100, so 40 remain. One that starts beyond the end is dropped, and its
// start returns to 0.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopFitTest,
    testing::Values(LoopCase{"NoLoop", 100, 0, 0, 100, 0, 0},
                    LoopCase{"OneWordIsNone", 100, 10, 2, 100, 0, 0},
                    LoopCase{"Inside", 100, 20, 40, 60, 20, 40},  // what follows the loop is never played
                    LoopCase{"PastTheEnd", 100, 60, 80, 100, 60, 40},
                    LoopCase{"StartsBeyond", 100, 120, 20, 100, 0, 0},
                    LoopCase{"Whole", 100, 0, 100, 100, 0, 100}),
    [](const testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

TEST(ModLoaderTest, GuardFramesContinueIntoTheLoop) {
  ModBuilder mod(4);
  TestSample sample = NoiseHit(64, 5);
  sample.loopStart = 40;
  sample.loopLength = 6;  // shorter than the guard: repeated round
  mod.AddSample(sample);
  mod.SetOrders({mod.AddPattern()});
  ModModule module = Load(mod.Build());
  const ModSample& loaded = module.samples[1];
  // The loop ends at 40 + 6 = 46, and the 18 frames after it are not counted.
  ASSERT_EQ(loaded.frames, 46);
  // The guard after the sample runs on round the loop: frames 46 to 51 repeat 40 to 45, and 52 is
  // 40 again. `loopData` can also be read backwards past its start, where -1 is frame 45 and -7 is
  // 45 again. Before the sample itself there is silence, as nothing was played before its first
  // frame.
  for (int i = 0; i < kSampleGuard; ++i) {
    int16_t loopFrame = static_cast<int16_t>(sample.data[static_cast<size_t>(40 + i % 6)] * 256);
    EXPECT_EQ(loaded.data[46 + i], loopFrame) << i;
    EXPECT_EQ(loaded.loopData[i], loopFrame) << i;
    EXPECT_EQ(loaded.loopData[-1 - i], static_cast<int16_t>(sample.data[static_cast<size_t>(45 - i % 6)] * 256)) << i;
    EXPECT_EQ(loaded.data[-1 - i], 0);
  }
}

TEST(ModLoaderTest, OrderEntriesBeyondTheSongCountForThePatternsStored) {
  ModBuilder mod(4);
  mod.AddPattern();
  mod.AddPattern();
  mod.SetOrders({0});
  std::vector<uint8_t> bytes = mod.Build();
  // The song length is still 1, so entry 100 is never reached, yet it must count: the sample data
  // starts after all stored patterns, and too low a count would read pattern data as sound.
  bytes[952 + 100] = 1;  // an unused entry names pattern 1, which is stored
  ModModule module = Load(bytes);
  EXPECT_EQ(module.patternCount, 2);
  // This raises the count to three patterns while the file holds two, so the data ends too early
  // and the module is refused.
  bytes[952 + 101] = 2;  // pattern 2 is not in the file
  EXPECT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kInvalid);
}

TEST(ModLoaderTest, RefusesBadHeaderFields) {
  std::vector<uint8_t> good = VolumeEffectsModule();
  ModModule module;
  // Byte 950 is the song length, which must be 1 to 128, and 952 starts the order table, where 128
  // is already too high a pattern number. The last entry, at 952 + 127, is checked as well,
  // although it may lie beyond the song's end.
  for (auto [at, value] : {std::pair{950, 0}, std::pair{950, 129}, std::pair{952, 128}, std::pair{952 + 127, 200}}) {
    // A fresh copy each time, so that only one field is wrong at once.
    std::vector<uint8_t> bytes = good;
    bytes[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
    EXPECT_EQ(ParseModModule(bytes.data(), bytes.size(), module), ModLoadStatus::kInvalid) << at << "=" << value;
  }
  EXPECT_EQ(ParseModModule(nullptr, 0, module), ModLoadStatus::kInvalid);
  // One byte short of the 1084-byte header, with every field before the cut still valid.
  EXPECT_EQ(ParseModModule(good.data(), 1083, module), ModLoadStatus::kInvalid);
}

}  // namespace
