// The processor level: names, the start-up choice from OXLIN_CPU_LEVEL, and
// the switch that refuses what the processor cannot run.
#include "platform/cpu_level.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks that level names and levels convert both ways, that a requested name and the processor's
// own level lead to the right choice, and that switching the active level works up to what the
// processor runs. Parsing is exact, so other letter cases are unknown names. The active level is
// shared by the whole process.
TEST(CpuLevel, NamesReadBack) {
  for (CpuLevel level : kAllCpuLevels) EXPECT_EQ(ParseCpuLevel(CpuLevelName(level)), level);
  EXPECT_EQ(ParseCpuLevel("AVX2"), std::nullopt);
  EXPECT_EQ(ParseCpuLevel(""), std::nullopt);
  EXPECT_EQ(ParseCpuLevel("sse"), std::nullopt);
}

TEST(CpuLevel, StartUpChoice) {
  struct Case {
    const char* requested;
    CpuLevel processor, expected;
    bool warns;
  };
  const Case cases[] = {
      {nullptr, CpuLevel::kAvx2, CpuLevel::kAvx2, false},
      {"", CpuLevel::kAvx2, CpuLevel::kAvx2, false},
      {"plain", CpuLevel::kAvx2, CpuLevel::kPlain, false},
      {"sse2", CpuLevel::kAvx512, CpuLevel::kSse2, false},
      {"avx2", CpuLevel::kAvx2, CpuLevel::kAvx2, false},
      {"avx512", CpuLevel::kAvx2, CpuLevel::kAvx2, true},  // more than the processor runs
      {"fast", CpuLevel::kSse2, CpuLevel::kSse2, true},
      {"Avx2 ", CpuLevel::kAvx512, CpuLevel::kAvx512, true},
  };
  // Unset and empty requests take the processor's level silently; unknown or too high ones take it
  // with a warning. A lower level is honoured: sse2 on an avx512 processor gives sse2.
  for (const Case& c : cases) {
    const CpuLevelChoice choice = ChooseCpuLevel(c.requested, c.processor);
    // A std::string cannot be built from a null pointer.
    const std::string shown = c.requested ? c.requested : "(unset)";
    EXPECT_EQ(choice.level, c.expected) << shown;
    EXPECT_EQ(!choice.warning.empty(), c.warns) << shown;
    if (c.warns) {
      EXPECT_NE(choice.warning.find(std::string("OXLIN_CPU_LEVEL=") + c.requested), std::string::npos) << choice.warning;
      EXPECT_NE(choice.warning.find(std::string("using ") + CpuLevelName(c.processor)), std::string::npos) << choice.warning;
      EXPECT_EQ(choice.warning.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(CpuLevel, UseRefusesLevelsAboveTheProcessor) {
  const CpuLevel before = ActiveCpuLevel();
  CpuLevel expected = before;
  for (CpuLevel level : kAllCpuLevels) {
    // Relies on the enumerators being ordered from the lowest level to the highest.
    const bool runs = level <= ProcessorCpuLevel();
    EXPECT_EQ(UseCpuLevel(level), runs) << CpuLevelName(level);
    if (runs) expected = level;
    EXPECT_EQ(ActiveCpuLevel(), expected) << "a refused level changes nothing";
  }
  // Puts the level back for tests that run later.
  UseCpuLevel(before);
  EXPECT_EQ(CpuLevelsHere().front(), CpuLevel::kPlain);
  EXPECT_EQ(CpuLevelsHere().back(), ProcessorCpuLevel());
}

}  // namespace
