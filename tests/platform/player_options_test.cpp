// The oxlin command line: every option and its value, and the mistakes that
// must stop the program before anything opens.
#include "platform/native/player_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Feeds argument lists to ParsePlayerArguments through one helper, which puts a program name in
// front as a real argv has, and then looks at the options or the message that come out. Two tables
// drive this, one of lists that must parse and one of lists that must be refused. The remaining
// tests check the help text and the step after parsing, where ApplySoundOverrides lays the sound
// values given on the command line over a set of saved ones. The argv pointers borrow from the
// caller's strings, which outlive the call.
bool Parse(const std::vector<std::string>& arguments, PlayerOptions* options, std::string* error) {
  std::vector<const char*> argv = {"oxlin"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParsePlayerArguments(static_cast<int>(argv.size()), argv.data(), options, error);
}

// The check looks only at the fields its arguments should have changed, so a new option needs a
// row of its own here.
struct GoodCase {
  std::vector<std::string> arguments;
  std::function<bool(const PlayerOptions&)> check;
};

TEST(PlayerOptionsTest, ReadsEveryOptionWithItsValue) {
  // With no arguments the window width stays 0 and the sound overrides stay unset. Unset differs
  // from empty: "--sound-device=" must give a device equal to "", while the first row expects no
  // device at all. Options with values appear both as two arguments and joined by an equals sign.
  const GoodCase cases[] = {
      {{}, [](const PlayerOptions& o) {
         return !o.help && !o.fullscreen && o.windowWidth == 0 && o.scaling == PictureScaling::kSharp &&
                !o.setup && !o.sound.noSound && !o.sound.device && !o.sound.mixRate;
       }},
      {{"--help"}, [](const PlayerOptions& o) { return o.help; }},
      {{"--version"}, [](const PlayerOptions& o) { return o.version; }},
      {{"--fullscreen"}, [](const PlayerOptions& o) { return o.fullscreen; }},
      {{"--window", "1001x751"}, [](const PlayerOptions& o) { return o.windowWidth == 1001 && o.windowHeight == 751; }},
      {{"--window=320x240"}, [](const PlayerOptions& o) { return o.windowWidth == 320 && o.windowHeight == 240; }},
      {{"--scaling", "nearest"}, [](const PlayerOptions& o) { return o.scaling == PictureScaling::kNearest; }},
      {{"--scaling=integer"}, [](const PlayerOptions& o) { return o.scaling == PictureScaling::kInteger; }},
      {{"--scaling", "sharp"}, [](const PlayerOptions& o) { return o.scaling == PictureScaling::kSharp; }},
      {{"--setup"}, [](const PlayerOptions& o) { return o.setup; }},
      {{"--no-sound"}, [](const PlayerOptions& o) { return o.sound.noSound; }},
      {{"--sound-device", "USB Audio"}, [](const PlayerOptions& o) { return o.sound.device == "USB Audio"; }},
      {{"--sound-device="}, [](const PlayerOptions& o) { return o.sound.device == ""; }},
      {{"--sound-rate", "22050"}, [](const PlayerOptions& o) { return o.sound.mixRate == 22050; }},
      {{"--sound-mode", "mono"}, [](const PlayerOptions& o) { return o.sound.stereo == false; }},
      {{"--interpolation", "none"}, [](const PlayerOptions& o) { return o.sound.interpolation == SoundInterpolation::kNone; }},
      {{"--interpolation=band-limited"},
       [](const PlayerOptions& o) { return o.sound.interpolation == SoundInterpolation::kBandLimited; }},
      {{"--separation", "0"}, [](const PlayerOptions& o) { return o.sound.separationPercent == 0; }},
      {{"--separation", "100", "--fullscreen"},
       [](const PlayerOptions& o) { return o.sound.separationPercent == 100 && o.fullscreen; }},
  };
  // Options and error are new for each row, so a value set by one row cannot make the next one
  // pass. A refused row ends the test, as its options would mean nothing to the check; a wrong
  // value is reported and the loop goes on.
  for (const GoodCase& c : cases) {
    PlayerOptions options;
    std::string error;
    std::string shown = testing::PrintToString(c.arguments);
    ASSERT_TRUE(Parse(c.arguments, &options, &error)) << shown << ": " << error;
    EXPECT_TRUE(c.check(options)) << shown;
  }
}

TEST(PlayerOptionsTest, RefusesUnknownAndMalformedArgumentsWithTheReason) {
  struct BadCase {
    std::vector<std::string> arguments;
    const char* reason;  // part of the message
  };
  // Several rows sit just past a limit that the accepted rows reach: 319x240 against 320x240, and
  // a separation of 101 against 100 or -1 against 0. Others catch a lenient number parser: 0xBB80
  // is 48000 in hexadecimal, "48000Hz" starts with a good number, and 4800000000000 does not fit
  // in 32 bits. 40000 is well formed and still refused, so digits alone do not make a rate. The
  // last row has a valid option first, which must not hide the unknown one after it.
  const BadCase cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-f"}, "unknown option -f"},
      {{"show.mod"}, "unexpected argument show.mod"},
      {{"--fullscreen=yes"}, "takes no value"},
      {{"--window"}, "needs a value"},
      {{"--window", "800"}, "--window"},
      {{"--window", "800x"}, "--window"},
      {{"--window", "x600"}, "--window"},
      {{"--window", "800x600x2"}, "--window"},
      {{"--window", "0x320x240"}, "--window"},
      {{"--window", "319x240"}, "--window"},
      {{"--window", "800X600"}, "--window"},
      {{"--window", " 800x600"}, "--window"},
      {{"--window", "99999x600"}, "--window"},
      {{"--scaling", "linear"}, "--scaling"},
      {{"--scaling", "Sharp"}, "--scaling"},
      {{"--sound-rate", "0xBB80"}, "--sound-rate"},
      {{"--sound-rate", "48000Hz"}, "--sound-rate"},
      {{"--sound-rate", "+48000"}, "--sound-rate"},
      {{"--sound-rate", "40000"}, "--sound-rate"},
      {{"--sound-rate", "4800000000000"}, "--sound-rate"},
      {{"--sound-mode", "surround"}, "--sound-mode"},
      {{"--interpolation", "cubic"}, "--interpolation"},
      {{"--separation", "101"}, "--separation"},
      {{"--separation", "-1"}, "--separation"},
      {{"--separation", "50%"}, "--separation"},
      {{"--separation", ""}, "--separation"},
      {{"--separation"}, "needs a value (PERCENT)"},
      {{"--no-sound", "--bogus"}, "unknown option --bogus"},
  };
  for (const BadCase& c : cases) {
    PlayerOptions options;
    std::string error;
    std::string shown = testing::PrintToString(c.arguments);
    EXPECT_FALSE(Parse(c.arguments, &options, &error)) << shown;
    // Matching a part of the message leaves its wording free, as long as it names the option or
    // the reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << shown << " gave: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << shown << ": one line";
  }
}

TEST(PlayerOptionsTest, HelpListsEveryOptionInLinesOfAtMostEightyColumns) {
  std::string help = PlayerHelp();
  // The names are written out by hand, so a new option is looked for in the help only once it is
  // added here.
  for (const char* name : {"--help", "--version", "--fullscreen", "--window", "--scaling", "--setup", "--no-sound",
                           "--sound-device", "--sound-rate", "--sound-mode", "--interpolation", "--separation"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    // The newline itself is not counted, so a line of exactly 80 characters passes. Each line is
    // taken to end in a newline.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(PlayerOptionsTest, OverridesReplaceOnlyWhatWasGiven) {
  SoundOptions saved;
  saved.sdlDeviceName = "Speakers";
  saved.mixRate = 44100;
  saved.stereoSeparationPercent = 30;
  // Only the rate and the interpolation are given: 44100 must become 22050, while the saved device
  // name and the separation of 30 come through unchanged.
  SoundOverrides given;
  given.mixRate = 22050;
  given.interpolation = SoundInterpolation::kLinear;
  SoundOptions result = saved;
  ApplySoundOverrides(given, &result);
  EXPECT_EQ(result.output, SoundOutputKind::kSdl);
  EXPECT_EQ(result.sdlDeviceName, "Speakers");
  EXPECT_EQ(result.mixRate, 22050);
  EXPECT_EQ(result.interpolation, SoundInterpolation::kLinear);
  EXPECT_EQ(result.stereoSeparationPercent, 30);
  EXPECT_TRUE(result.stereo);

  // A saved "No sound" gives way to a device named on the command line, and
  // --no-sound wins over everything.
  SoundOptions silent;
  silent.output = SoundOutputKind::kNoSound;
  SoundOverrides device;
  // An empty name still counts as a device given, which is enough to turn the sound back on.
  device.device = "";
  ApplySoundOverrides(device, &silent);
  EXPECT_EQ(silent.output, SoundOutputKind::kSdl);
  // The device stays set and the output is kSdl from the step before, so the change back to
  // kNoSound can come only from noSound winning over the device.
  device.noSound = true;
  ApplySoundOverrides(device, &silent);
  EXPECT_EQ(silent.output, SoundOutputKind::kNoSound);
}

}  // namespace
