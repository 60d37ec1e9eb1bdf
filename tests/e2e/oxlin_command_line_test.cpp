// The real oxlin's command line: --help and --version answer and end, and a
// mistake ends the program with one line and status 2 before anything opens
// (no display is given here, so opening one would fail differently).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

// Each test passes its arguments to RunOxlin, which runs the program in fresh directories and
// hands back the exit status and both output streams as plain values. The strings are copies
// because the directories, with the output files in them, are gone once RunOxlin returns.
struct Finished {
  int exitStatus;
  std::string out;
  std::string err;
};

Finished RunOxlin(const std::vector<std::string>& arguments) {
  TestDirectory run;
  TestDirectory logs;
  std::vector<std::string> argv = {OxlinPath()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> settings = SanitizerEnvironment(false);
  // All three paths lie in `run`, so one IsEmpty check covers them; the config directory is only
  // named here, so finding it later means the program made it.
  settings.insert(settings.end(), {"SDL_AUDIODRIVER=dummy", "TMPDIR=" + run.Path(), "XDG_RUNTIME_DIR=" + run.Path(),
                                   "XDG_CONFIG_HOME=" + run.Path() + "/config"});
  // Output goes to `logs`, since files in `run` would fail the IsEmpty check.
  Child oxlin = Child::Start(argv, CleanEnvironment(settings), logs.Path());
  int status = oxlin.Wait(10);
  EXPECT_TRUE(run.IsEmpty()) << "nothing created, not even the settings directory";
  // A run killed by a signal or still going after 10 s gives -1, which matches neither expected
  // status, 0 or 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, oxlin.Output(), oxlin.Errors()};
}

TEST(OxlinCommandLine, HelpAndVersionAnswerAndEnd) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built";
  Finished help = RunOxlin({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("--scaling"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("F12"), std::string::npos) << help.out;
  Finished version = RunOxlin({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(version.out.rfind("oxlin ", 0), 0u) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);
}

TEST(OxlinCommandLine, AMistakeGivesOneLineAndStatusTwoBeforeAnythingOpens) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built";
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--window", "640"}, {"--separation", "0x20"},
                                             {"--scaling", "blurry"}, {"--no-sound", "extra"}}) {
    Finished run = RunOxlin(arguments);
    std::string shown = testing::PrintToString(arguments);
    EXPECT_EQ(run.exitStatus, 2) << shown << ": " << run.err;
    // With a single newline allowed, the usage text checked next must share the line with the
    // error.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << shown << ": " << run.err;
    EXPECT_NE(run.err.find("usage: oxlin"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("display"), std::string::npos) << "failed before opening anything: " << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
