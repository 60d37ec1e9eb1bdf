// The real oxlin in a real X server: ends cleanly on Escape, on closing the
// window, on termination signals and at the end of the show, and refuses to
// start without a display. Every run gets a fresh TMPDIR and XDG_RUNTIME_DIR
// that must be empty afterwards (drive C removed, nothing else left).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "e2e_support.h"

namespace {

constexpr double kShowStartSeconds = 20;   // start-up until the window shows
constexpr double kEndSeconds = 10;         // from a request to end until the exit
constexpr double kWholeShowSeconds = 300;  // the 135 s show with start-up, also under sanitizers

class OxlinWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
    ASSERT_TRUE(xvfb.Start()) << "Xvfb could not be started";
  }
  Child StartShow() {
    return Child::Start({OxlinPath()}, ShowEnvironment(xvfb.Display(), run.Path(), logs.Path()),
                        logs.Path());
  }
  // Waits for the window and lets the show run until about 3 s after start.
  unsigned long WindowAfterThreeSeconds(Child& show) {
    auto started = std::chrono::steady_clock::now();
    unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kShowStartSeconds);
    std::this_thread::sleep_until(started + std::chrono::seconds(3));
    return window;
  }
  Xvfb xvfb;
  TestDirectory run;
  TestDirectory logs;
};

TEST_F(OxlinWindow, EscapeEndsTheShowWithStatusZeroAndNoFileLeft) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  Child show = StartShow();
  auto started = std::chrono::steady_clock::now();
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), kShowStartSeconds);
  ASSERT_NE(window, 0u) << show.Errors();
  // Each title scene is bright for about a second before it fades: look
  // until something shows (the second title starts at 2.56 s of music), for
  // both titles from the window on: on a loaded machine one screenshot can
  // take longer than a title is bright.
  auto lookUntil = std::max(started + std::chrono::seconds(6),
                            std::chrono::steady_clock::now() + std::chrono::seconds(6));
  bool picture = false;
  while (!picture && std::chrono::steady_clock::now() < lookUntil) {
    picture = ScreenShowsSomething(xvfb.Display(), logs.Path());
  }
  EXPECT_TRUE(picture) << "the window showed nothing but black";
  std::this_thread::sleep_until(started + std::chrono::seconds(3));
  ASSERT_TRUE(show.Running()) << show.Errors();
  int status = 0;
  RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
          CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(OxlinWindow, ClosingTheWindowEndsTheShowLikeEscape) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  Child show = StartShow();
  unsigned long window = WindowAfterThreeSeconds(show);
  ASSERT_NE(window, 0u) << show.Errors();
  ASSERT_TRUE(show.Running()) << show.Errors();
  ASSERT_TRUE(SendCloseRequest(xvfb.Display(), window));
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

class OxlinSignal : public OxlinWindow, public testing::WithParamInterface<int> {};

TEST_P(OxlinSignal, EndsTheShowThroughItsCleanUpAndDiesOfTheSignal) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the show ends at once";
  Child show = StartShow();
  ASSERT_NE(WindowAfterThreeSeconds(show), 0u) << show.Errors();
  ASSERT_TRUE(show.Running()) << show.Errors();
  kill(show.Pid(), GetParam());
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFSIGNALED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WTERMSIG(exit), GetParam());
  EXPECT_TRUE(run.IsEmpty());
}

// The test's name for each signal.
std::string SignalName(const testing::TestParamInfo<int>& param) {
  return param.param == SIGTERM ? "SIGTERM" : param.param == SIGINT ? "SIGINT" : "SIGHUP";
}

INSTANTIATE_TEST_SUITE_P(Oxlin, OxlinSignal, testing::Values(SIGTERM, SIGINT, SIGHUP), SignalName);

TEST_F(OxlinWindow, TheFinishedShowEndsWithStatusZeroAndNoFileLeft) {
  Child show = StartShow();
  int exit = show.Wait(kWholeShowSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

TEST(OxlinWithoutDisplay, SaysSoNamesTheCaptureToolAndLeavesNothing) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built (content files or sound system missing)";
  TestDirectory run;
  TestDirectory logs;
  std::vector<std::string> settings = SanitizerEnvironment(false);
  settings.insert(settings.end(), {"SDL_AUDIODRIVER=dummy", "TMPDIR=" + run.Path(),
                                   "XDG_RUNTIME_DIR=" + run.Path()});
  Child show = Child::Start({OxlinPath()}, CleanEnvironment(settings), logs.Path());
  int exit = show.Wait(kEndSeconds);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit;
  EXPECT_NE(WEXITSTATUS(exit), 0);
  std::string errors = show.Errors();
  EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
  EXPECT_NE(errors.find("oxlin-capture"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(show.Output(), "");
  EXPECT_TRUE(run.IsEmpty());
}

}  // namespace
