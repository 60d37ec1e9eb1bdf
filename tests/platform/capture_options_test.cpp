// The capture tool's command line.
#include "platform/capture/capture_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs argument lists through ParseCaptureArguments and checks either the options it fills in or
// the error text it returns. Parse puts a program name in front, so the lists written in the tests
// start at what would be argv[1]. The accepted command lines come first, and several tests parse
// more than once into the same CaptureOptions, which also shows that a later parse replaces what
// an earlier one set. Refused command lines sit in one table at the end, run by a single
// parameterized test.
bool Parse(std::vector<const char*> arguments, CaptureOptions* options, std::string* error) {
  arguments.insert(arguments.begin(), "oxlin-capture");
  return ParseCaptureArguments(static_cast<int>(arguments.size()), arguments.data(), options,
                               error);
}

TEST(CaptureOptions, DefaultsForAVideoFile) {
  CaptureOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"show.mp4"}, &options, &error)) << error;
  EXPECT_EQ(options.output, "show.mp4");
  EXPECT_EQ(options.format, CaptureFormat::kMp4);
  EXPECT_EQ(options.fps, 50);
  EXPECT_EQ(options.scale, 2);
  EXPECT_EQ(options.audioRate, 48000);
  // Zero here means that no --seconds was given; an explicit 0 is refused in the table below, so
  // the two cannot be confused.
  EXPECT_EQ(options.duration, 0u);
  EXPECT_EQ(options.start.kind, SeekKind::kNone);
  EXPECT_EQ(options.threads, 8) << "fixed, not the machine's cores";
  // The frame is 320x240 times the scale, so the default scale of 2 gives 640x480.
  EXPECT_EQ(CaptureFrameWidth(options), 640);
  EXPECT_EQ(CaptureFrameHeight(options), 480);
}

TEST(CaptureOptions, EveryOptionBeforeOrAfterOut) {
  CaptureOptions options;
  std::string error;
  // OUT stands between the options, and its upper-case extension must still select WebM.
  ASSERT_TRUE(Parse({"--fps", "70", "Show.WEBM", "--scale", "3", "--audio-rate", "44100",
                     "--seconds", "12.5", "--contact-sheet", "sheet.png", "--start", "1:30",
                     "--threads", "3"},
                    &options, &error))
      << error;
  EXPECT_EQ(options.format, CaptureFormat::kWebm);
  EXPECT_EQ(options.fps, 70);
  EXPECT_EQ(options.scale, 3);
  EXPECT_EQ(options.audioRate, 44100);
  // Durations are kept in whole nanoseconds: 12.5 s times 1,000,000,000.
  EXPECT_EQ(options.duration, 12'500'000'000u);
  EXPECT_EQ(options.start.kind, SeekKind::kTime);
  // 1:30 is read as minutes and seconds, 60 + 30 = 90 s.
  EXPECT_EQ(options.start.nanoseconds, 90'000'000'000u);
  EXPECT_EQ(options.threads, 3);
  EXPECT_EQ(options.contactSheet, "sheet.png");
}

TEST(CaptureOptions, DirectoriesByTrailingSlashOrExistence) {
  CaptureOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"frames/"}, &options, &error));
  EXPECT_EQ(options.format, CaptureFormat::kFrameDirectory);
  // mkdtemp writes the generated name over the X's, so this must be a writable array. The
  // resulting path has no trailing slash, which leaves its existence as the sign of a directory.
  char pattern[] = "/tmp/oxlin-options-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  ASSERT_TRUE(Parse({pattern}, &options, &error));
  EXPECT_EQ(options.format, CaptureFormat::kFrameDirectory);
  rmdir(pattern);
  ASSERT_TRUE(Parse({"show.mkv"}, &options, &error));
  EXPECT_EQ(options.format, CaptureFormat::kMkv);
}

TEST(CaptureOptions, VersionAndHelpNeedNoOut) {
  CaptureOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--version"}, &options, &error)) << error;
  EXPECT_TRUE(options.version);
  EXPECT_FALSE(options.help);
  // The version flag is still set from the parse before, so this parse has to clear it.
  ASSERT_TRUE(Parse({"--help"}, &options, &error)) << error;
  EXPECT_TRUE(options.help);
  EXPECT_FALSE(options.version);
}

TEST(CaptureOptions, AContactSheetAloneNeedsNoOut) {
  CaptureOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--contact-sheet", "sheet.png"}, &options, &error));
  EXPECT_TRUE(options.output.empty());
  EXPECT_EQ(options.format, CaptureFormat::kNone);
}

struct BadCase {
  std::vector<const char*> arguments;
  const char* mentions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase;
// failures then show the command line.
void PrintTo(const BadCase& c, std::ostream* out) {
  for (const char* argument : c.arguments) *out << argument << ' ';
}

class BadArguments : public testing::TestWithParam<BadCase> {};

TEST_P(BadArguments, AreRefusedWithAMessage) {
  CaptureOptions options;
  std::string error;
  EXPECT_FALSE(Parse(GetParam().arguments, &options, &error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

// Some values sit just outside what is accepted: 0.0000000001 s is a tenth of a nanosecond and so
// less than the smallest duration that can be stored. In "--fps a.mp4" the file name is taken as
// the option's value. Cases are named by index because the arguments hold characters that test
// names may not.
INSTANTIATE_TEST_SUITE_P(
    CaptureOptions, BadArguments,
    testing::Values(BadCase{{}, "no OUT"}, BadCase{{"show.avi"}, ".mp4"},
                    BadCase{{"a.mp4", "b.mp4"}, "only one"},
                    BadCase{{"--fps", "55", "a.mp4"}, "--fps"},
                    BadCase{{"--fps", "a.mp4"}, "--fps"},
                    BadCase{{"a.mp4", "--fps"}, "--fps"},
                    BadCase{{"--scale", "0", "a.mp4"}, "--scale"},
                    BadCase{{"--scale", "2x", "a.mp4"}, "--scale"},
                    BadCase{{"--scale", "9", "a.mp4"}, "--scale"},
                    BadCase{{"--audio-rate", "4000", "a.mp4"}, "--audio-rate"},
                    BadCase{{"--seconds", "-1", "a.mp4"}, "--seconds"},
                    BadCase{{"--seconds", "nan", "a.mp4"}, "--seconds"},
                    BadCase{{"--seconds", "0x10", "a.mp4"}, "--seconds"},
                    BadCase{{"--seconds", "1e-300", "a.mp4"}, "--seconds"},
                    BadCase{{"--seconds", "0", "a.mp4"}, "--seconds"},
                    BadCase{{"--seconds", "0.0000000001", "a.mp4"}, "--seconds"},
                    BadCase{{"--start", "1:75", "a.mp4"}, "--start"},
                    BadCase{{"--start", "Mask", "a.mp4"}, "--start"},
                    BadCase{{"--start", "3:00", "a.mp4"}, "past the end of the show"},
                    BadCase{{"a.mp4", "--start"}, "--start"},
                    BadCase{{"--threads", "0", "a.mp4"}, "--threads"},
                    BadCase{{"--contact-sheet"}, "--contact-sheet"},
                    BadCase{{"--verbose", "a.mp4"}, "unknown option --verbose"}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

}  // namespace
