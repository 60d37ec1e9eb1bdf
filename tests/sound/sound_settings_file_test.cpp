// The saved sound settings: what is written, what is read back, and the
// files that must be refused whole (a warning and the defaults, never a
// crash) or that cannot be written (nothing left behind).
#include "sound/sound_settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The valid text that the malformed cases are made from. It has a comment, a blank line and a
// device name with spaces and a second '='. Rate, mode, interpolation and separation all differ
// from the defaults, so a field the parser skipped would show.
constexpr const char* kGood =
    "# a comment\n"
    "output=device\n"
    "device=USB Audio = front\n"
    "rate=22050\n"
    "\n"
    "mode=mono\n"
    "interpolation=linear\n"
    "separation=30\n";

class SoundSettingsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/oxlin-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& path, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // test goes on. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string dir;
};

TEST_F(SoundSettingsFileTest, ReadsEveryField) {
  SoundOptions options;
  std::string error;
  ASSERT_TRUE(ParseSoundSettings(kGood, &options, &error)) << error;
  EXPECT_EQ(options.output, SoundOutputKind::kSdl);
  // Only the first '=' separates name and value; the second one and the spaces around it belong to
  // the device name.
  EXPECT_EQ(options.sdlDeviceName, "USB Audio = front");
  EXPECT_EQ(options.mixRate, 22050);
  EXPECT_FALSE(options.stereo);
  EXPECT_EQ(options.interpolation, SoundInterpolation::kLinear);
  EXPECT_EQ(options.stereoSeparationPercent, 30);
}

TEST_F(SoundSettingsFileTest, WhatIsWrittenReadsBackTheSame) {
  SoundOptions written;
  written.output = SoundOutputKind::kNoSound;
  written.sdlDeviceName = "";
  written.mixRate = 11025;
  written.interpolation = SoundInterpolation::kBandLimited;
  written.stereoSeparationPercent = 100;
  SoundOptions read;
  std::string error;
  ASSERT_TRUE(ParseSoundSettings(FormatSoundSettings(written), &read, &error)) << error;
  // Comparing the formatted texts covers every setting that gets written, without listing the
  // fields here.
  EXPECT_EQ(FormatSoundSettings(read), FormatSoundSettings(written));
  EXPECT_EQ(read.output, SoundOutputKind::kNoSound);
  EXPECT_EQ(read.mixRate, 11025);
}

TEST_F(SoundSettingsFileTest, RefusesMalformedFilesWhole) {
  struct Case {
    std::string text;
    const char* reason;
  };
  // Swaps the first occurrence of `from` in the valid text. `from` must occur there: otherwise
  // find gives npos and replace throws std::out_of_range.
  auto replace = [](const std::string& from, const std::string& to) {
    std::string text = kGood;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const Case cases[] = {
      {"", "missing"},
      {replace("separation=30\n", ""), "\"separation\" missing"},
      {std::string(kGood) + "rate=48000\n", "given twice"},
      {std::string(kGood) + "volume=3\n", "unknown setting"},
      {replace("output=device", "output device"), "line 2: not NAME=VALUE"},
      {replace("output=device", "output=speakers"), "output"},
      {replace("rate=22050", "rate=0x5622"), "rate"},
      {replace("rate=22050", "rate=22050 "), "rate"},
      {replace("rate=22050", "rate=-22050"), "rate"},
      {replace("rate=22050", "rate=40000"), "rate"},
      {replace("rate=22050", "rate=99999999999999999999"), "rate"},
      {replace("mode=mono", "mode=Mono"), "mode"},
      {replace("interpolation=linear", "interpolation=cubic"), "interpolation"},
      {replace("separation=30", "separation=101"), "separation"},
      {replace("separation=30", "separation="), "separation"},
      {replace("rate=22050\n", "rate=22050\r\n"), "control character"},
      {replace("device=USB", std::string("device=U\0SB", 11)), "control character"},
      {"\xff\xfe\x00\x01garbage", "not NAME=VALUE"},
  };
  for (const Case& c : cases) {
    SoundOptions options;
    // 44100 is neither the default nor a rate in any of the texts, so both a partly applied file
    // and a reset to the defaults would be noticed.
    options.mixRate = 44100;
    std::string error;
    EXPECT_FALSE(ParseSoundSettings(c.text, &options, &error)) << testing::PrintToString(c.text);
    EXPECT_NE(error.find(c.reason), std::string::npos) << testing::PrintToString(c.text) << " gave " << error;
    EXPECT_EQ(options.mixRate, 44100) << "nothing taken from a refused file";
  }
}

TEST_F(SoundSettingsFileTest, LoadTellsMissingFromUnusableAndKeepsTheDefaults) {
  SoundOptions options;
  std::string warning;
  // Having no file yet, or not even its directory, is a normal state: it has its own result and
  // gives no warning.
  EXPECT_EQ(LoadSoundSettings(dir + "/none/sound.conf", &options, &warning), SoundSettingsLoad::kMissing);
  EXPECT_EQ(warning, "");

  Write(dir + "/bad.conf", "rate=1\n");
  EXPECT_EQ(LoadSoundSettings(dir + "/bad.conf", &options, &warning), SoundSettingsLoad::kUnusable);
  EXPECT_NE(warning.find(dir + "/bad.conf"), std::string::npos) << warning;
  // The warning must stay on a single line, although it includes the path and the reason.
  EXPECT_EQ(warning.find('\n'), std::string::npos);
  EXPECT_EQ(options.mixRate, 48000);

  // On Linux a directory can be opened for reading, so a successful open does not prove that the
  // path is a file.
  fs::create_directory(dir + "/directory.conf");
  EXPECT_EQ(LoadSoundSettings(dir + "/directory.conf", &options, &warning), SoundSettingsLoad::kUnusable);
  EXPECT_NE(warning.find("not a regular file"), std::string::npos) << warning;

  // The valid text ends in a newline, so the tail is one long comment line. Its size is what sets
  // this file apart from good.conf below.
  Write(dir + "/huge.conf", std::string(kGood) + std::string(100000, '#'));
  EXPECT_EQ(LoadSoundSettings(dir + "/huge.conf", &options, &warning), SoundSettingsLoad::kUnusable);

  Write(dir + "/good.conf", kGood);
  // The same options object went through all the refusals above, and a good file still fills it.
  EXPECT_EQ(LoadSoundSettings(dir + "/good.conf", &options, &warning), SoundSettingsLoad::kLoaded);
  EXPECT_EQ(options.mixRate, 22050);
}

TEST_F(SoundSettingsFileTest, SaveMakesPrivateDirectoriesAndReplacesTheFileWhole) {
  // Neither "config" nor "oxlin" exists yet, so saving has to create both levels, each open to its
  // owner only.
  std::string path = dir + "/config/oxlin/sound.conf";
  SoundOptions options;
  options.mixRate = 32000;
  std::string error;
  ASSERT_TRUE(SaveSoundSettings(path, options, &error)) << error;
  struct stat info;
  ASSERT_EQ(stat((dir + "/config/oxlin").c_str(), &info), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dir + "/config").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The second save meets an existing file, which has to be replaced without leaving anything of
  // the first.
  options.mixRate = 16000;
  ASSERT_TRUE(SaveSoundSettings(path, options, &error)) << error;
  SoundOptions read;
  std::string warning;
  ASSERT_EQ(LoadSoundSettings(path, &read, &warning), SoundSettingsLoad::kLoaded) << warning;
  EXPECT_EQ(read.mixRate, 16000);
  // Only the file itself: no temporary file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/config/oxlin"), fs::directory_iterator()), 1);
}

TEST_F(SoundSettingsFileTest, SaveFailsCleanlyWhereItCannotWrite) {
  Write(dir + "/file", "x");
  SoundOptions options;
  std::string error;
  // "file" is a regular file, so no directory can be created below it. The message has to name the
  // path that failed.
  EXPECT_FALSE(SaveSoundSettings(dir + "/file/oxlin/sound.conf", options, &error));
  EXPECT_NE(error.find(dir + "/file"), std::string::npos) << error;
  // A directory where the file should go: the rename fails, no temporary stays.
  fs::create_directories(dir + "/oxlin/sound.conf/inside");
  EXPECT_FALSE(SaveSoundSettings(dir + "/oxlin/sound.conf", options, &error));
  // The one entry is the directory sound.conf itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/oxlin"), fs::directory_iterator()), 1);
  // A name that a line-based file cannot hold is refused, not mangled.
  options.sdlDeviceName = "two\nlines";
  // The newline would end the device line after "two" and leave "lines" as a line of its own,
  // which the parser refuses as not NAME=VALUE.
  EXPECT_FALSE(SaveSoundSettings(dir + "/ok.conf", options, &error));
  EXPECT_FALSE(fs::exists(dir + "/ok.conf"));
}

TEST_F(SoundSettingsFileTest, PathFollowsXdgConfigHomeThenHome) {
  struct Case {
    const char* config;  // nullptr: unset
    const char* home;
    const char* expected;
  };
  // An absolute XDG_CONFIG_HOME wins. Unset, empty or relative, it gives way to .config below
  // HOME, and with neither variable set the path is empty, meaning there is no place for a file.
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/oxlin/sound.conf"},
      {nullptr, "/home/u", "/home/u/.config/oxlin/sound.conf"},
      {"relative/cfg", "/home/u", "/home/u/.config/oxlin/sound.conf"},
      {"", "/home/u", "/home/u/.config/oxlin/sound.conf"},
      {nullptr, nullptr, ""},
  };
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const char* savedHome = std::getenv("HOME");
  // setenv and unsetenv may invalidate what getenv returned, so the texts are copied first. After
  // the loop the old pointers only tell whether a variable was set.
  std::string keepConfig = savedConfig != nullptr ? savedConfig : "";
  std::string keepHome = savedHome != nullptr ? savedHome : "";
  for (const Case& c : cases) {
    if (c.config != nullptr) setenv("XDG_CONFIG_HOME", c.config, 1); else unsetenv("XDG_CONFIG_HOME");
    if (c.home != nullptr) setenv("HOME", c.home, 1); else unsetenv("HOME");
    // EXPECT lets the loop go on after a mismatch, so the environment is restored below in any
    // case.
    EXPECT_EQ(SoundSettingsPath(), c.expected);
  }
  // A variable that was unset is removed again rather than set to an empty text, so later tests
  // find the environment as it was.
  if (savedConfig != nullptr) setenv("XDG_CONFIG_HOME", keepConfig.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (savedHome != nullptr) setenv("HOME", keepHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
