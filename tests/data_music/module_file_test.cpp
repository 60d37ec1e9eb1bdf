// The committed module: made by the generator, embedded unchanged, and laid
// out as the show's cues need it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>

#include <unistd.h>

#include "data/embedded_data.h"
#include "music_file.h"

namespace {

// Runs the generator as a separate process and compares its output with the committed module, then
// compares that module with the embedded array. The remaining tests read only the committed bytes:
// the header and order list, the sample records, and the pattern cells through CellAt. The pattern
// count and sample total meet in a sum that must give the file length, so adding a pattern or
// resizing a sample means changing these constants together.
constexpr size_t kFileBytes = 41570;
constexpr size_t kSampleDataBytes = 11814;
constexpr int kPatterns = 14;
constexpr int kTitlePattern = 1;

// Module files store 16-bit numbers high byte first: the bytes 1 and 2 read as 258.
uint32_t Word(const std::vector<uint8_t>& file, size_t at) { return static_cast<uint32_t>(file[at] << 8 | file[at + 1]); }

TEST(ModuleFile, GeneratorReproducesTheCommittedFile) {
  // The process id keeps test runs that go on at the same time from writing to the same file.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("oxlin_music_" + std::to_string(::getpid()) + ".mod");
  // The quotes keep a path with spaces as one shell argument.
  const std::string command = std::string("\"") + MUSIC_GENERATOR_PATH + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<uint8_t> generated = ReadFileBytes(out.string());
  std::filesystem::remove(out);
  ASSERT_EQ(generated.size(), CommittedModule().size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both byte vectors.
  EXPECT_TRUE(generated == CommittedModule()) << "regenerate src/data/oxlin.mod with music_generator";
}

TEST(ModuleFile, GeneratorRefusesAMissingArgument) {
  const std::string command = std::string("\"") + MUSIC_GENERATOR_PATH + "\" 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(ModuleFile, EmbeddedModuleIsTheCommittedFile) {
  ASSERT_EQ(EmbeddedModuleSize, kFileBytes);
  EXPECT_TRUE(std::equal(CommittedModule().begin(), CommittedModule().end(), EmbeddedModule));
}

TEST(ModuleFile, HeaderHasTheEightChannelLayout) {
  const auto& file = CommittedModule();
  ASSERT_EQ(file.size(), kFileBytes);
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(file[i], 0) << "title byte " << i;
  // The offsets add up: 20 title bytes and 31 records of 30 reach 950, two single bytes follow,
  // and 128 order entries from 952 end at 1080, where the tag stands.
  EXPECT_EQ(std::string(file.begin() + 1080, file.begin() + 1084), "8CHN");
  EXPECT_EQ(file[950], 30) << "song length";
  EXPECT_EQ(file[951], 127);
  std::set<int> used(file.begin() + 952, file.begin() + 952 + 30);
  EXPECT_EQ(used.size(), static_cast<size_t>(kPatterns)) << "every pattern is played";
  // Fourteen distinct numbers with 13 as the highest can only be 0 to 13, so no pattern is left
  // unplayed.
  EXPECT_EQ(*used.rbegin(), kPatterns - 1);
  for (size_t i = 30; i < 128; ++i) EXPECT_EQ(file[952 + i], 0) << "unused order entry " << i;
  for (size_t position = 0; position < 30; ++position) {
    // The title pattern must fill positions 0, 1 and 27 to 29, and appear nowhere else.
    const bool title = position <= 1 || position >= 27;
    EXPECT_EQ(file[952 + position] == kTitlePattern, title) << "position " << position;
  }
}

TEST(ModuleFile, SevenSamplesFillTheSampleData) {
  const auto& file = CommittedModule();
  size_t total = 0;
  int withData = 0;
  for (size_t s = 0; s < 31; ++s) {
    const size_t record = 20 + s * 30;
    // Lengths and loop points are stored in 16-bit words, so doubling gives bytes.
    const uint32_t length = Word(file, record + 22) * 2;
    const uint32_t loopStart = Word(file, record + 26) * 2;
    const uint32_t loopLength = Word(file, record + 28) * 2;
    EXPECT_EQ(file[record + 24], 0) << "finetune of sample " << s + 1;
    EXPECT_LE(file[record + 25], 64) << "volume of sample " << s + 1;
    if (length == 0) {
      // Empty records may only come after the seventh. Together with the count of seven below,
      // this puts the samples in records 1 to 7 without a gap.
      EXPECT_GE(s, 7u) << "the first seven records hold the samples";
      continue;
    }
    ++withData;
    total += length;
    if (loopLength > 2) {
      EXPECT_LE(loopStart + loopLength, length) << "loop of sample " << s + 1;
    } else {
      EXPECT_EQ(loopStart, 0u);
      EXPECT_EQ(loopLength, 2u) << "one word means no loop";
    }
  }
  EXPECT_EQ(withData, 7);
  EXPECT_EQ(total, kSampleDataBytes);
  // Header, patterns and samples must leave no bytes over: 1084 + 14 * 2048 + 11814 = 41570.
  EXPECT_EQ(kModHeaderBytes + kPatterns * kModPatternBytes + total, file.size());
}

TEST(ModuleFile, EveryPatternSetsSpeedFourAndNothingChangesTiming) {
  const auto& file = CommittedModule();
  for (size_t pattern = 0; pattern < kPatterns; ++pattern) {
    int speedsInFirstRow = 0;
    for (size_t row = 0; row < 64; ++row) {
      for (size_t channel = 0; channel < kModChannels; ++channel) {
        const ModCell cell = CellAt(file, pattern, row, channel);
        const std::string where = "pattern " + std::to_string(pattern) + " row " + std::to_string(row);
        if (cell.effect == 0xF) {
          EXPECT_EQ(row, 0u) << where << ": speed or tempo change";
          // Effect F with a value below 32 sets the ticks per row, so 4 changes the speed and
          // leaves the tempo alone.
          EXPECT_EQ(cell.param, 4) << where;
          ++speedsInFirstRow;
        }
        EXPECT_NE(cell.effect, 0xB) << where << ": position jump";
        // Effect E keeps its sub-command in the upper four bits of the parameter, hence the shift.
        if (cell.effect == 0xE) {
          EXPECT_NE(cell.param >> 4, 0x6) << where << ": pattern loop";
          EXPECT_NE(cell.param >> 4, 0xE) << where << ": pattern delay";
        }
        const bool titleBreak = pattern == kTitlePattern && row == 31;
        if (cell.effect == 0xD) {
          // A break with parameter 0 continues at row 0 of the next position. It is allowed only
          // on row 31 of the title pattern, which therefore plays 32 rows.
          EXPECT_TRUE(titleBreak && cell.param == 0) << where << ": pattern break";
        }
        EXPECT_LE(cell.sample, 7) << where;
      }
    }
    // Exactly one of the channels sets the speed, so each pattern carries its own speed wherever
    // playback enters it at row 0.
    EXPECT_EQ(speedsInFirstRow, 1) << "pattern " << pattern;
  }
  // The loop above only forbids breaks elsewhere. This count makes sure that the one the title
  // pattern needs is there.
  int breaks = 0;
  for (size_t channel = 0; channel < kModChannels; ++channel)
    breaks += CellAt(file, kTitlePattern, 31, channel).effect == 0xD;
  EXPECT_EQ(breaks, 1) << "the title pattern ends on row 31";
}

TEST(ModuleFile, NotesUseTheThreeOctavePeriodTable) {
  // Twelve notes to a row, and a period halves with each octave: 856, 428, 214.
  constexpr std::array<int, 36> periods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                           428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                           214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
  const std::set<int> valid(periods.begin(), periods.end());
  const auto& file = CommittedModule();
  for (size_t pattern = 0; pattern < kPatterns; ++pattern)
    for (size_t row = 0; row < 64; ++row)
      for (size_t channel = 0; channel < kModChannels; ++channel) {
        const int period = CellAt(file, pattern, row, channel).period;
        // Period 0 marks a cell without a note.
        if (period != 0) {
          EXPECT_TRUE(valid.count(period)) << "period " << period << " in pattern " << pattern;
        }
      }
}

}  // namespace
