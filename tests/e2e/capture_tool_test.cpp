// The real oxlin-capture: repeatable frames and audio, a video file through
// ffmpeg, the whole show's contact sheet with no frame lost, and clean
// failures (bad option, missing ffmpeg, unwritable output, a signal). TMPDIR
// points at a fresh directory that must be empty afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e_support.h"
#include "platform/capture/png_file.h"

namespace {

constexpr double kShortRunSeconds = 120;   // limit for a capture of a few seconds of the show
constexpr double kWholeShowSeconds = 300;  // limit for the whole show (sanitizers are slower)

class CaptureTool : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramsBuilt()) {
      GTEST_SKIP() << "oxlin-capture is not built (content files or sound system missing)";
    }
  }
  // Runs the tool with `arguments`; the wait status.
  int Capture(const std::vector<std::string>& arguments, double seconds,
              const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> argv = {CapturePath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = SanitizerEnvironment(false);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    environment.push_back("TMPDIR=" + run.Path());
    environment.push_back("XDG_RUNTIME_DIR=" + run.Path());
    Child tool = Child::Start(argv, CleanEnvironment(environment), logs.Path());
    int status = tool.Wait(seconds);
    errors = tool.Errors();
    return status;
  }
  static bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  static bool FailedWithOneLine(int status, const std::string& errors) {
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
           std::count(errors.begin(), errors.end(), '\n') == 1;
  }

  TestDirectory run;
  TestDirectory logs;
  TestDirectory out;
  std::string errors;
};

TEST_F(CaptureTool, TwoCapturesGiveByteIdenticalFramesAndAudio) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string first = out.Path() + "/first/";
  std::string second = out.Path() + "/second/";
  ASSERT_TRUE(ExitedWith(Capture({"--seconds", "12", "--scale", "1", first}, kShortRunSeconds), 0))
      << errors;
  ASSERT_TRUE(ExitedWith(Capture({"--seconds", "12", "--scale", "1", second}, kShortRunSeconds), 0))
      << errors;
  std::string firstWav = ReadFile(first + "audio.wav");
  EXPECT_EQ(firstWav.size(), 44u + 12u * 48000u * 4u) << "exactly 12 s of 48 kHz stereo";
  EXPECT_EQ(firstWav, ReadFile(second + "audio.wav"));
  int frames = 0;
  for (;; ++frames) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frames);
    std::string a = ReadFile(first + name);
    if (a.empty()) break;
    ASSERT_EQ(a, ReadFile(second + name)) << name;
  }
  EXPECT_EQ(frames, 600);
  EXPECT_TRUE(ReadFile(second + "frame-00600.png").empty());
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, AnMp4HasTheVideoAndTheAudioOfTheRun) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string video = out.Path() + "/show.mp4";
  ASSERT_TRUE(ExitedWith(Capture({"--seconds", "4", "--scale", "1", video}, kShortRunSeconds), 0))
      << errors;
  int status = 0;
  std::string probe = RunTool({"ffprobe", "-v", "error", "-show_entries",
                               "format=duration:stream=codec_type,codec_name,width,height,sample_rate,channels",
                               "-of", "default=noprint_wrappers=1", video},
                              CleanEnvironment({}), &status);
  EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("width=320\nheight=240"), std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  EXPECT_NE(probe.find("sample_rate=48000\nchannels=2"), std::string::npos) << probe;
  size_t at = probe.find("duration=");
  ASSERT_NE(at, std::string::npos) << probe;
  EXPECT_NEAR(std::atof(probe.c_str() + at + 9), 4.0, 0.1) << probe;
  EXPECT_EQ(out.Entries(), std::set<std::string>{"show.mp4"}) << "no temporary file left";
  EXPECT_TRUE(run.IsEmpty());
}

// The whole show at its own 50 fps: every picture that stays on the screen
// for a video frame or longer is recorded.
TEST_F(CaptureTool, TheWholeShowsContactSheetWithNoFrameLost) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string sheet = out.Path() + "/sheet.png";
  ASSERT_TRUE(ExitedWith(Capture({"--contact-sheet", sheet}, kWholeShowSeconds), 0)) << errors;
  EXPECT_NE(errors.find(", 0 pictures lost;"), std::string::npos) << errors;
  std::string rgb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPngFile(sheet, &rgb, &width, &height));
  EXPECT_EQ(width, 4 + 4 * (320 + 4));
  EXPECT_GE(height, 4 + (240 + 11 + 4));
  EXPECT_EQ(out.Entries(), std::set<std::string>{"sheet.png"});
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, ASignalStopsTheCaptureAndRemovesWhatItWrote) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the capture ends at once";
  std::vector<std::string> environment = SanitizerEnvironment(false);
  environment.insert(environment.end(), {"TMPDIR=" + run.Path(), "XDG_RUNTIME_DIR=" + run.Path()});
  Child tool = Child::Start({CapturePath(), out.Path() + "/frames/"}, CleanEnvironment(environment),
                            logs.Path());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_TRUE(tool.Running()) << tool.Errors();
  kill(tool.Pid(), SIGTERM);
  int status = tool.Wait(10);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << tool.Errors();
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(out.IsEmpty()) << "the frame directory it made is gone";
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, WithoutFfmpegAVideoIsRefusedBeforeTheShowStarts) {
  std::string video = out.Path() + "/show.mp4";
  int status = Capture({video}, kShortRunSeconds, {"PATH=" + run.Path() + "/nothing-here"});
  EXPECT_TRUE(FailedWithOneLine(status, errors)) << errors;
  EXPECT_NE(errors.find("ffmpeg"), std::string::npos) << errors;
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, BadOptionsAndUnwritableOutputsAreOneLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* mentions;
  };
  const Case cases[] = {{{"--fps", "55", out.Path() + "/a.mp4"}, "--fps"},
                        {{out.Path() + "/a.avi"}, ".mp4"},
                        {{out.Path() + "/missing/a.mp4"}, "cannot write"},
                        {{out.Path() + "/missing/frames/"}, "cannot make the directory"}};
  for (const Case& c : cases) {
    int status = Capture(c.arguments, kShortRunSeconds);
    EXPECT_TRUE(FailedWithOneLine(status, errors)) << c.mentions << ": " << errors;
    EXPECT_NE(errors.find(c.mentions), std::string::npos) << errors;
  }
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(run.IsEmpty());
}

}  // namespace
