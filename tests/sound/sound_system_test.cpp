// The operations the program calls, on a virtual clock: the timer service
// on interrupt 8, the status record, the capture output, the master
// volume and the failure exit.
#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>

#include "openmpt_reference.h"
#include "platform/dos_files.h"
#include "platform/text_screen.h"
#include "platform/timer_interrupt.h"
#include "sound/sound_system.h"
#include "sound_test_support.h"
#include "test_modules.h"

namespace {

using SoundSystemTest = SoundSystemFixture;

// Does nothing when called; its address marks a vector that belonged to someone else before the
// sound system took it.
void OtherHandler() {}

// Everything up to play, with the capture output when `sink` is given.
ModuleHandle* StartPlaying(RecordingSink* sink, bool stereo = true) {
  // Only a sink brings a preset. Without one, the options stay as SetUp cleared them, which suits
  // tests that watch just the status record.
  if (sink != nullptr) {
    SoundOptions options;
    options.output = SoundOutputKind::kCapture;
    options.captureSink = sink;
    options.stereo = stereo;
    SoundPresetOptions(options);
  }
  SoundSetDefaults();
  SoundConfigure();
  SoundInitialise();
  ModuleHandle* module = SoundLoadModule("c:\\test.mod");
  SoundPlayModule(module, 0);
  return module;
}

TEST_F(SoundSystemTest, InitialiseInstallsTheServiceAndCloseGivesTheVectorBack) {
  // SetUp leaves the vector null, so a handler of our own is put there first. Close must then
  // restore this one, not merely clear the vector.
  SetTimerInterruptVector(OtherHandler);
  SoundSetDefaults();
  SoundInitialise();
  InterruptHandler service = GetTimerInterruptVector();
  EXPECT_NE(service, nullptr);
  EXPECT_NE(service, OtherHandler);
  EXPECT_NE(SoundChosenDevice(), nullptr);
  SoundClose();
  EXPECT_EQ(GetTimerInterruptVector(), OtherHandler);
  EXPECT_EQ(SoundChosenDevice(), nullptr);
}

TEST_F(SoundSystemTest, StatusRecordFollowsTheSongTickByTick) {
  std::vector<uint8_t> bytes = VolumeEffectsModule();
  WriteModuleFile(bytes);
  ModuleHandle* module = StartPlaying(nullptr);
  ModulePlayer* player = SoundCurrentPlayer();
  ASSERT_NE(player, nullptr);
  PlayerStatus* status = nullptr;
  ASSERT_EQ(PlayerGetStatus(player, &status), 0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->position.load(), 0);
  EXPECT_EQ(status->row.load(), 0);
  std::vector<TimelinePoint> expected = OurTimeline(bytes, 600);
  for (size_t tick = 0; tick < expected.size(); ++tick) {
    // Time moves before the comparison because entry 0 of the timeline is the place after the
    // first 10 ms, not the starting place.
    Advance(10);
    ASSERT_EQ((TimelinePoint{status->position.load(), status->row.load()}), expected[tick]) << "tick " << tick;
  }
  // 75 rows of 80 ms have passed; the last frame mixed lies in row 74: position 1, row 10.
  EXPECT_EQ(status->position.load(), 1);
  // Rows count from 0 and a pattern has 64, so the 75th row is 74, and 74 - 64 = 10 in the second
  // position.
  EXPECT_EQ(status->row.load(), 10);
  SoundStopModule(module);
  SoundFreeModule(module);
}

TEST_F(SoundSystemTest, StatusQueryWithoutPlayerFailsAndLeavesThePointer) {
  PlayerStatus own{};
  // Pointing at a record of our own shows whether the failing call wrote to the pointer; a null
  // start could not tell "untouched" from "set to null".
  PlayerStatus* status = &own;
  EXPECT_NE(PlayerGetStatus(nullptr, &status), 0);
  EXPECT_EQ(status, &own);
  EXPECT_EQ(SoundCurrentPlayer(), nullptr);
}

TEST_F(SoundSystemTest, CaptureGetsEveryTickAsTheRendererMixesIt) {
  std::vector<uint8_t> bytes = BusyEightChannelModule();
  WriteModuleFile(bytes);
  RecordingSink sink;
  ModuleHandle* module = StartPlaying(&sink);
  Advance(2000);
  // 2000 ms in 10 ms ticks gives 200 calls of the sink, each with 480 frames, or 48000 frames a
  // second.
  ASSERT_EQ(sink.tickFrames.size(), 200u);
  for (int frames : sink.tickFrames) ASSERT_EQ(frames, 480);
  EXPECT_EQ(sink.channels, 2);
  std::vector<int16_t> expected = OurRender(bytes, MixSettings{}, 200 * 480);
  EXPECT_EQ(sink.samples, expected);
  SoundFreeModule(module);
}

TEST_F(SoundSystemTest, MasterVolumeRampsWithoutAJumpAndScalesTheOutput) {
  std::vector<uint8_t> bytes = BusyEightChannelModule();
  WriteModuleFile(bytes);
  RecordingSink sink;
  ModuleHandle* module = StartPlaying(&sink);
  Advance(1000);
  // Called exactly between ticks 100 and 101, so the index of the first affected sample is known.
  // The checks below take 32 as half of full volume.
  SoundDeviceSetMasterVolume(SoundChosenDevice(), 32);
  Advance(1000);
  std::vector<int16_t> full = OurRender(bytes, MixSettings{}, 200 * 480);
  ASSERT_EQ(sink.samples.size(), full.size());
  // Samples are interleaved stereo, hence the factor 2: 100 ticks * 480 frames * 2 = 96000.
  size_t change = 100 * 480 * 2;  // the first sample after the call
  size_t ramp = 240 * 2;          // 5 ms
  // Before: untouched. During: between half and full. After: half.
  for (size_t i = 0; i < change; ++i) ASSERT_EQ(sink.samples[i], full[i]);
  for (size_t i = change; i < change + ramp; ++i) {
    // Samples are signed, so the half value is the upper bound when the sample is negative: -1000
    // gives -1001 to -499, while 1000 gives 499 to 1001. The extra 1 leaves room for rounding.
    int low = std::min(full[i] / 2, static_cast<int>(full[i])) - 1;
    int high = std::max(full[i] / 2, static_cast<int>(full[i])) + 1;
    ASSERT_GE(sink.samples[i], low) << i;
    ASSERT_LE(sink.samples[i], high) << i;
  }
  // Dividing by 2.0 keeps the half, so either rounding passes: 7 gives 3.5, and both 3 and 4 lie
  // within 1.0.
  for (size_t i = change + ramp; i < full.size(); ++i) ASSERT_NEAR(sink.samples[i], full[i] / 2.0, 1.0) << i;
  SoundFreeModule(module);
}

TEST_F(SoundSystemTest, MonoCaptureHasOneChannel) {
  WriteModuleFile(PanningModule());
  RecordingSink sink;
  ModuleHandle* module = StartPlaying(&sink, false);
  Advance(100);
  EXPECT_EQ(sink.channels, 1);
  // 100 ms is 10 ticks, and in mono each frame is a single sample, 4800 in all.
  EXPECT_EQ(sink.samples.size(), 10u * 480u);
  SoundFreeModule(module);
}

TEST_F(SoundSystemTest, NoSoundStillRunsThePlayer) {
  WriteModuleFile(VolumeEffectsModule());
  ModuleHandle* module = StartPlaying(nullptr);  // a virtual clock: no sound
  PlayerStatus* status = nullptr;
  PlayerGetStatus(SoundCurrentPlayer(), &status);
  Advance(800);
  // 800 ms is ten rows of 80 ms, so the last frame mixed lies in row 9.
  EXPECT_EQ(status->row.load(), 9);
  SoundStopModule(module);
  // A song still playing would reach row 19 in this time. The record is read before the module is
  // freed.
  Advance(800);
  EXPECT_EQ(status->row.load(), 9);  // stopped: the record keeps the last place
  SoundFreeModule(module);
}

// The failure exit: the line on the text screen, the drive removed, status 1.
struct FailureCase {
  const char* name;
  std::vector<uint8_t> (*bytes)();  // nullptr: no file at all
  const char* message;
};

// Names the case in test listings.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// 600 bytes end before offset 1080, where the signature stands.
std::vector<uint8_t> HeaderOnly() { return std::vector<uint8_t>(600, 0); }
// A signature that no tracker of ours wrote.
std::vector<uint8_t> UnknownSignature() {
  std::vector<uint8_t> bytes = VolumeEffectsModule();
  // Only the four signature bytes change; the rest stays a well-formed song, so the signature
  // alone must cause the refusal.
  std::copy_n("FLT4", 4, bytes.begin() + 1080);
  return bytes;
}
// The file ends inside the first pattern.
std::vector<uint8_t> PatternsCutShort() {
  std::vector<uint8_t> bytes = VolumeEffectsModule();
  // The header takes 1084 bytes and a four-channel pattern 64 * 4 * 4 = 1024, so the first pattern
  // lacks its last 24 bytes.
  bytes.resize(1084 + 1000);
  return bytes;
}
// Longer than any module can be.
std::vector<uint8_t> Oversized() {
  std::vector<uint8_t> bytes = VolumeEffectsModule();
  // Growing the vector appends zeros behind a complete song, which leaves the length as the only
  // thing wrong.
  bytes.resize(5 * 1024 * 1024);
  return bytes;
}

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SoundFailureTest : public SoundSystemFixture, public testing::WithParamInterface<FailureCase> {};

TEST_P(SoundFailureTest, LoadEndsTheRunWithTheErrorLineAndNothingLeftBehind) {
  const FailureCase& c = GetParam();
  // With no bytes, drive C exists but holds no test.mod.
  if (c.bytes != nullptr) WriteModuleFile(c.bytes());
  SoundSetDefaults();
  SoundInitialise();
  // Taken before the load, because the failure exit removes the drive and the path is still needed
  // to look for it afterwards.
  std::string drive = DosDrivePath();
  try {
    SoundLoadModule("c:\\test.mod");
    FAIL() << "the load returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 1);
  }
  std::string expected = std::string("MIDAS Error: ") + c.message;
  // The row is padded to the screen width, so only its beginning is compared; the blank row below
  // shows that the message kept to one line.
  EXPECT_EQ(TextRow(0).substr(0, expected.size()), expected);
  EXPECT_EQ(TextRow(1), std::string(80, ' '));
  struct stat info;
  EXPECT_NE(stat(drive.c_str(), &info), 0) << "drive C is still there";
  EXPECT_EQ(SoundChosenDevice(), nullptr) << "the sound system was not closed";
  // Null is what SetUp put there before SoundInitialise installed its service, so null again means
  // the vector was given back.
  EXPECT_EQ(GetTimerInterruptVector(), nullptr);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, SoundFailureTest,
                         testing::Values(FailureCase{"Missing", nullptr, "Unable to open file"},
                                         FailureCase{"HeaderOnly", HeaderOnly, "Invalid module file"},
                                         FailureCase{"UnknownSignature", UnknownSignature, "Invalid module file"},
                                         FailureCase{"PatternsCutShort", PatternsCutShort, "Invalid module file"},
                                         FailureCase{"Oversized", Oversized, "Invalid module file"}),
                         [](const testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(SoundSystemTest, PlayWithoutModuleFails) {
  SoundSetDefaults();
  SoundInitialise();
  EXPECT_THROW(SoundPlayModule(nullptr, 0), ProcessExit);
  // The message has 34 characters; the 35th, a space, shows that no further text follows directly.
  EXPECT_EQ(TextRow(0).substr(0, 35), "MIDAS Error: Invalid module handle ");
}

TEST_F(SoundSystemTest, CloseWithoutInitialiseDoesNothing) {
  // A handler rather than null, so that a close which cleared the vector would be noticed.
  // TearDown closes after every test, including those that never initialise.
  SetTimerInterruptVector(OtherHandler);
  SoundClose();
  EXPECT_EQ(GetTimerInterruptVector(), OtherHandler);
}

}  // namespace
