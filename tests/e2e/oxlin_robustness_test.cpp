// The real programs when their surroundings fail them: the X server killed
// under the window, a display that cannot be reached, a temporary
// filesystem that is full, a mesh file damaged while the show runs, SIGINT
// inherited as ignored. Each ends promptly with a clear status and leaves
// no file behind (or, for the ignored signal, goes on).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "support/directory_entries.h"

namespace {

constexpr double kShowStartSeconds = 60;  // start-up until the window shows, on a loaded machine
constexpr double kEndSeconds = 10;

// The one oxlin-XXXXXX directory in `parent` (drive C of the run), or "".
std::string DriveIn(const TestDirectory& parent) {
  for (const std::string& name : parent.Entries()) {
    if (name.rfind("oxlin-", 0) == 0) return parent.Path() + "/" + name;
  }
  return {};
}

class OxlinRobustness : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
    if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  }
  Child StartShow(const Xvfb& x) {
    return Child::Start({OxlinPath()}, ShowEnvironment(x.Display(), run.Path(), logs.Path()),
                        logs.Path());
  }
  TestDirectory run;
  TestDirectory logs;
};

TEST_F(OxlinRobustness, XServerKilledMidShowEndsTheRunWithStatusOneAndNothingLeft) {
  Xvfb x;
  ASSERT_TRUE(x.Start());
  Child show = StartShow(x);
  ASSERT_NE(WaitForWindow(x.Display(), show.Pid(), kShowStartSeconds), 0u) << show.Errors();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_TRUE(show.Running()) << show.Errors();
  x.Kill();
  int exit = show.Wait(kEndSeconds);
  ASSERT_NE(exit, -1) << "still running " << kEndSeconds << " s after the X server was killed";
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 1);
  EXPECT_NE(show.Errors().find("lost the connection to the display " + x.Display()),
            std::string::npos)
      << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(OxlinRobustness, ADisplayThatCannotBeReachedIsNamed) {
  std::string display;
  {
    Xvfb x;  // a display number that was just free, now with nobody behind it
    ASSERT_TRUE(x.Start());
    display = x.Display();
  }
  std::vector<std::string> settings = SanitizerEnvironment(false);
  settings.insert(settings.end(), {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                   "TMPDIR=" + run.Path(), "XDG_RUNTIME_DIR=" + run.Path()});
  Child show = Child::Start({OxlinPath()}, CleanEnvironment(settings), logs.Path());
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit;
  EXPECT_EQ(WEXITSTATUS(exit), 1);
  std::string errors = show.Errors();
  EXPECT_NE(errors.find("the display " + display + " (DISPLAY) cannot be reached"), std::string::npos)
      << errors;
  EXPECT_NE(errors.find("oxlin-capture"), std::string::npos) << errors;
  EXPECT_TRUE(run.IsEmpty());
}

// Replaced after start-up by bytes whose faces name vertices that do not
// exist: the scene that loads it ends the run instead of drawing it.
TEST_F(OxlinRobustness, AMeshFileDamagedDuringTheShowEndsItCleanly) {
  Xvfb x;
  ASSERT_TRUE(x.Start());
  Child show = StartShow(x);
  ASSERT_NE(WaitForWindow(x.Display(), show.Pid(), kShowStartSeconds), 0u) << show.Errors();
  std::string drive = DriveIn(run);
  ASSERT_FALSE(drive.empty());
  std::string damaged(36000, '\xFF');  // the second title scene loads it at 2.56 s
  int fd = open((drive + "/horblin.$$$").c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, damaged.data(), damaged.size()), static_cast<ssize_t>(damaged.size()));
  close(fd);
  int exit = show.Wait(kShowStartSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 1);
  EXPECT_NE(show.Errors().find("the temporary file horblin.$$$ in " + drive + ": it is damaged"),
            std::string::npos)
      << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

// A background job of a non-interactive shell: SIGINT ignored from the
// start, early and late; SIGTERM still ends the run through its clean-up.
TEST_F(OxlinRobustness, SigintInheritedAsIgnoredStaysIgnored) {
  Xvfb x;
  ASSERT_TRUE(x.Start());
  // Ignored in this process while the child is made: it inherits that as a
  // shell's background job would, from its very first instruction.
  struct sigaction ignore = {};
  struct sigaction before = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &before);
  Child show = StartShow(x);
  sigaction(SIGINT, &before, nullptr);
  for (int early = 0; early < 10; ++early) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    kill(show.Pid(), SIGINT);
  }
  ASSERT_NE(WaitForWindow(x.Display(), show.Pid(), kShowStartSeconds), 0u) << show.Errors();
  kill(show.Pid(), SIGINT);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(show.Running()) << "SIGINT ended the run\n" << show.Errors();
  kill(show.Pid(), SIGTERM);
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFSIGNALED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WTERMSIG(exit), SIGTERM);
  EXPECT_TRUE(run.IsEmpty());
}

// A 48 KiB tmpfs holds the module but not the meshes beside it: the capture
// fails with the system's reason instead of recording a garbled show.
TEST(FullTemporaryFilesystem, TheCaptureFailsNamingTheDirectoryAndLeavesNothing) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin-capture is not built";
  TestDirectory base;
  TestDirectory out;
  std::string small = base.Make("small");
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=48k,mode=0700") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  }
  std::vector<std::string> settings = SanitizerEnvironment(false);
  settings.insert(settings.end(), {"TMPDIR=" + small});
  Child capture = Child::Start({CapturePath(), "--seconds", "12", "--scale", "1", out.Path() + "/"},
                               CleanEnvironment(settings), base.Path());
  int exit = capture.Wait(120);
  std::set<std::string> left = DirectoryEntries(small);
  umount2(small.c_str(), MNT_DETACH);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << capture.Errors();
  EXPECT_NE(WEXITSTATUS(exit), 0) << capture.Errors();
  std::string errors = capture.Errors();
  EXPECT_NE(errors.find("cannot write the temporary file"), std::string::npos) << errors;
  EXPECT_NE(errors.find(" in " + small + "/oxlin-"), std::string::npos) << errors;
  EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("recorded"), std::string::npos) << errors;
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
