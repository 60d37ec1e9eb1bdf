// Start-up that cannot go on: the module file cannot be written whole, drive
// C cannot be made, or a termination signal came before the program
// sequence ran. Each ends the run at once with Shutdown's clean-up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/text_screen.h"
#include "platform/virtual_clock_host.h"
#include "shell/lookup_tables.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "support/directory_entries.h"
#include "support/run_until_it_ends.h"

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The first text row, trailing blanks cut.
std::string FirstTextRow() {
  std::string row;
  for (int column = 0; column < kTextColumns; ++column) row += static_cast<char>(TextMemory()[2 * column]);
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

struct ModuleFault {
  const char* name;
  DosFaults faults;
  const char* message;
};

class ModuleFileFault : public testing::TestWithParam<ModuleFault> {};

TEST_P(ModuleFileFault, EndsTheRunWithTheSystemsReasonAndNothingLeft) {
  ASSERT_TRUE(DosDriveCreate());
  const std::string drive = DosDrivePath();
  SetDosFaults(GetParam().faults);
  RunEnd end = RunUntilItEnds(ExtractModule);
  EXPECT_EQ(end.status, 1);
  const std::string expected = std::string(GetParam().message) + " in " + drive;
  EXPECT_NE(end.errors.find(expected), std::string::npos) << end.errors;
  EXPECT_NE(FirstTextRow().find("cannot"), std::string::npos) << "the text screen shows no reason";
  EXPECT_FALSE(Exists(drive)) << "drive C is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ModuleFileFault,
    testing::Values(
        ModuleFault{"DiskFull", {.writableBytes = 0}, "cannot write the temporary file test.mod"},
        ModuleFault{"DiskFullPartWay", {.writableBytes = 41569}, "cannot write the temporary file test.mod"},
        ModuleFault{"CannotCreate", {.openError = EACCES}, "cannot create the temporary file test.mod"}),
    [](const testing::TestParamInfo<ModuleFault>& fault) { return std::string(fault.param.name); });

TEST(ModuleFile, WithRoomForExactlyTheModuleItIsWritten) {
  ASSERT_TRUE(DosDriveCreate());
  SetDosFaults({.writableBytes = 41570});
  ExtractModule();
  SetDosFaults({});
  struct stat info;
  EXPECT_EQ(stat(DosHostPath("c:\\test.mod").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 41570);
  DosDriveRemove();
}

// TMPDIR and XDG_RUNTIME_DIR as a test sets them, restored afterwards.
class TemporaryParent : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
      const char* value = std::getenv(variable);
      saved_.emplace_back(variable, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    DosDriveRemove();
    SetHost(nullptr);
    for (const auto& [variable, value] : saved_) {
      if (value) {
        setenv(variable.c_str(), value->c_str(), 1);
      } else {
        unsetenv(variable.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A TMPDIR so long that no name fits inside it.
TEST_F(TemporaryParent, DriveThatCannotBeMadeEndsTheRunNamingTheDirectory) {
  char pattern[] = "/tmp/long-parent-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string top = pattern;
  std::string parent = top;
  while (parent.size() < 4092) {
    parent += "/" + std::string(std::min<size_t>(200, 4092 - parent.size() - 1), 'd');
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0) << parent.size();
  }
  setenv("TMPDIR", parent.c_str(), 1);
  VirtualClockHost host;
  SetHost(&host);
  RunEnd end = RunUntilItEnds(RunProgram);
  RemoveTree(top);
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.errors.find("cannot make a temporary directory in " + parent + ": File name too long"),
            std::string::npos)
      << end.errors.substr(0, 200);
}

// A signal noted before the sequence started (while the host was being set
// up) ends the run before any start-up work, through the clean-up.
TEST_F(TemporaryParent, SignalBeforeTheSequenceEndsTheRunAtOnce) {
  char pattern[] = "/tmp/early-signal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  setenv("TMPDIR", pattern, 1);
  VirtualClockHost host;
  SetHost(&host);
  ProgressCounter = 0;
  NoteTerminationSignal(SIGTERM);
  RunEnd end = RunUntilItEnds(RunProgram);
  EXPECT_EQ(end.status, 128 + SIGTERM);
  EXPECT_EQ(ProgressCounter, 0) << "start-up work ran before the signal was served";
  EXPECT_EQ(host.TicksFired(), 0u);
  EXPECT_EQ(DirectoryEntries(pattern), std::set<std::string>{});
  RemoveTree(pattern);
}

}  // namespace
