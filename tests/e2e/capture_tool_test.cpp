// The real oxlin-capture: repeatable frames and audio, a video file through
// ffmpeg, the whole show's contact sheet with no frame lost, and clean
// failures (bad option, missing ffmpeg, unwritable output, a signal). TMPDIR
// points at a fresh directory that must be empty afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "e2e_support.h"
#include "platform/capture/png_file.h"
#include "platform/show_seek.h"

namespace {

// Runs the capture program as a child process and judges it by its wait status, its error text and
// the files it leaves. Each test has its own directories: `run` for the child's temporary files,
// `out` for results and `logs` for the rest. Capture waits and leaves the error text in `errors`,
// while StartCapture hands back the Child, so that a test can run several at once or send a
// signal. Tests that need pictures skip when the scenes are absent, and many end by checking that
// `run` is empty and `out` holds only what was asked for.
constexpr double kShortRunSeconds = 120;   // limit for a capture of a few seconds of the show
constexpr double kWholeShowSeconds = 300;  // limit for the whole show (sanitizers are slower)

class CaptureTool : public testing::Test {
 protected:
  void SetUp() override {
    // A skip raised in SetUp also keeps the test body from running.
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
    // Temporary and runtime files both go to `run`, so one IsEmpty check finds leftovers of either
    // kind.
    environment.push_back("TMPDIR=" + run.Path());
    environment.push_back("XDG_RUNTIME_DIR=" + run.Path());
    Child tool = Child::Start(argv, CleanEnvironment(environment), logs.Path());
    int status = tool.Wait(seconds);
    // Taken after the wait, so the text is complete. The next Capture overwrites it, so a test
    // must check it before running the tool again.
    errors = tool.Errors();
    return status;
  }
  // The exit code means something only when the child exited by itself, so a death by signal never
  // matches, whatever the code.
  static bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  // Requires exactly one newline: silence, a second line and a death by signal all fail the check.
  static bool FailedWithOneLine(int status, const std::string& errors) {
    return WIFEXITED(status) && WEXITSTATUS(status) != 0 &&
           std::count(errors.begin(), errors.end(), '\n') == 1;
  }

  // Starts the tool without waiting for it.
  Child StartCapture(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> argv = {CapturePath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = SanitizerEnvironment(false);
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    environment.push_back("TMPDIR=" + run.Path());
    environment.push_back("XDG_RUNTIME_DIR=" + run.Path());
    return Child::Start(argv, CleanEnvironment(environment), logs.Path());
  }
  // A stand-in ffmpeg, alone on the PATH it returns: a shell script.
  std::string FakeFfmpegPath(const std::string& body) {
    // Lives under `logs`, because a file in `run` or `out` would upset the checks that those are
    // empty.
    std::string bin = logs.Make("bin");
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is made executable and run.
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n" << body << "\n";
    chmod((bin + "/ffmpeg").c_str(), 0755);
    // With no other directory on the PATH a real ffmpeg cannot be picked up. For the same reason
    // the script bodies must name cat and sleep by their full paths.
    return "PATH=" + bin;
  }

  TestDirectory run;
  TestDirectory logs;
  TestDirectory out;
  // Error text of the last Capture; StartCapture does not touch it, so those tests ask the Child
  // instead.
  std::string errors;
};

// Pads the index to five digits as the tool does: 7 gives frame-00007.png.
std::string FrameName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", index);
  return name;
}

// The first frame a capture reports: "from m:ss.s (frame N)".
long ReportedFirstFrame(const std::string& errors) {
  // Skips the 7 characters of "(frame " and lets strtol stop at the bracket, so "(frame 4500)"
  // gives 4500. Without such a report the result is -1.
  size_t at = errors.find("(frame ");
  return at == std::string::npos ? -1 : std::strtol(errors.c_str() + at + 7, nullptr, 10);
}

TEST_F(CaptureTool, TwoCapturesGiveByteIdenticalFramesAndAudio) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  // A trailing slash asks for a directory of numbered pictures with audio.wav beside them, where a
  // name ending in .mp4 asks for a video.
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
    // An absent file reads as an empty string, which ends the loop at the first gap. The count
    // below is therefore essential: with no frames at all the loop would pass without comparing
    // anything.
    if (a.empty()) break;
    ASSERT_EQ(a, ReadFile(second + name)) << name;
  }
  // 12 s at 50 frames per second. The loop stops where the first run ends, so a surplus frame in
  // the second run needs the check that follows.
  EXPECT_EQ(frames, 600);
  EXPECT_TRUE(ReadFile(second + "frame-00600.png").empty());
  EXPECT_TRUE(run.IsEmpty());
}

// A clip started at a time or at a scene holds the frames and samples of a
// whole run from that instant: a time starts with the frame slot that
// begins there, a scene with the first picture it presents.
TEST_F(CaptureTool, AClipFromATimeOrASceneEqualsTheWholeRunFromThere) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  const std::string whole = out.Path() + "/whole/";
  std::vector<std::string> starts = {"60"};
  // Listed in playing order, which the check that first frames increase depends on.
  for (const char* scene : {"oxlin", "horblin", "tamrik", "vase", "tunnel", "mask", "sphere"}) {
    starts.push_back(scene);
  }
  std::vector<Child> clips;
  // Entry 0 is the whole run, so the clip for starts[i] is clips[i + 1]. Its 90 s must reach past
  // the end of every clip, since each clip's frames are looked up in it.
  clips.push_back(StartCapture({"--seconds", "90", "--scale", "1", whole}));
  for (const std::string& start : starts) {
    // 2 s are 100 frames and 0.1 s are 5, the counts expected further down.
    std::string seconds = start == "60" ? "2" : "0.1";
    clips.push_back(StartCapture({"--start", start, "--seconds", seconds, "--scale", "1",
                                  out.Path() + "/clip-" + start + "/"}));
  }
  // All captures run side by side; none of their files is read until every one has ended well.
  for (Child& clip : clips) {
    int status = clip.Wait(kWholeShowSeconds);
    ASSERT_TRUE(ExitedWith(status, 0)) << clip.Errors();
  }
  const std::string wholeAudio = ReadFile(whole + "audio.wav");
  // Lets the first scene begin at frame 0, yet still fails a clip that reported no frame, as -1 is
  // not greater than -1.
  long previous = -1;
  for (size_t i = 0; i < starts.size(); ++i) {
    const std::string& start = starts[i];
    const std::string clip = out.Path() + "/clip-" + start + "/";
    const long first = ReportedFirstFrame(clips[i + 1].Errors());
    if (start == "60") {
      EXPECT_EQ(first, 3000) << "frame k is the slot from k/50 s";
    } else {
      EXPECT_GT(first, previous) << start << ": the scenes begin in order";
      previous = first;
    }
    const int frames = start == "60" ? 100 : 5;
    // Frames count from 0, so the name with index `frames` is the first one beyond the clip.
    EXPECT_TRUE(ReadFile(clip + FrameName(frames)).empty()) << start;
    for (int k = 0; k < frames; ++k) {
      std::string picture = ReadFile(clip + FrameName(k));
      ASSERT_FALSE(picture.empty()) << start << " " << k;
      ASSERT_EQ(picture, ReadFile(whole + FrameName(static_cast<int>(first) + k))) << start << " " << k;
    }
    // 960 bytes of 48 kHz stereo per 50 fps frame, after the 44-byte header.
    const std::string audio = ReadFile(clip + "audio.wav");
    // 48000 / 50 = 960 stereo samples of 4 bytes make 3840 bytes per frame, so 5 frames need 44 +
    // 19200 = 19244 bytes.
    ASSERT_EQ(audio.size(), 44u + static_cast<size_t>(frames) * 3840u) << start;
    // Skips the header in both files and moves on by the clip's first frame in the whole run: for
    // the start at 60 s that is 3000 * 3840 = 11520000 bytes.
    EXPECT_TRUE(audio.compare(44, std::string::npos, wholeAudio,
                              44 + static_cast<size_t>(first) * 3840u, audio.size() - 44) == 0)
        << start << ": the samples of the same instants";
  }
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, AClipFromMinutesAndSecondsToMp4) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string video = out.Path() + "/clip.mp4";
  ASSERT_TRUE(ExitedWith(
      Capture({"--start", "1:30", "--seconds", "10", "--scale", "1", video}, kWholeShowSeconds), 0))
      << errors;
  // 1:30 is 90 s, and 90 * 50 = 4500.
  EXPECT_NE(errors.find("from 1:30.0 (frame 4500)"), std::string::npos) << errors;
  int status = 0;
  std::string probe = RunTool({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1", video},
                              CleanEnvironment({}), &status);
  size_t at = probe.find("duration=");
  ASSERT_NE(at, std::string::npos) << probe;
  EXPECT_NEAR(std::atof(probe.c_str() + at + 9), 10.0, 0.1) << probe;
  EXPECT_EQ(out.Entries(), std::set<std::string>{"clip.mp4"});
}

// A start at or past the end of the show is refused before anything
// opens, in one line that names the show's length.
TEST_F(CaptureTool, AStartPastTheEndOfTheShowIsRefusedAtOnce) {
  // One start in minutes and seconds, one in plain seconds. With the show ending at row 27:30 of
  // the module, it lasts 2 * 2.56 + 25 * 5.12 + 30 * 0.08 = 135.52 s, so 136 is only just too
  // late, although the module itself plays on to 140.8 s.
  for (const char* start : {"5:00", "136"}) {
    int status = Capture({"--start", start, "--scale", "1", out.Path() + "/frames/"}, kShortRunSeconds);
    EXPECT_TRUE(ExitedWith(status, 2)) << status;
    EXPECT_TRUE(FailedWithOneLine(status, errors)) << errors;
    EXPECT_EQ(errors, "oxlin-capture: --start: " + std::string(start) +
                          " is past the end of the show, which lasts " + ShowLengthText() + "\n");
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(run.IsEmpty());
  }
}

// A termination signal while ffmpeg finishes its file: the capture dies of
// it and nothing is left under the output's name.
TEST_F(CaptureTool, ASignalWhileFfmpegFinishesEndsTheCaptureWithoutOutput) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the capture ends at once";
  const std::string marker = logs.Path() + "/finishing";
  // The tool feeds ffmpeg through descriptors 3 and 4. Both are drained at once, since a full pipe
  // on one could block the tool, and `wait` returns when both have ended. Only then does the
  // marker appear, and the sleep plays an ffmpeg still busy with its file. `exec` makes the sleep
  // take over the shell's process, so no separate child is left if that process is killed.
  std::string path = FakeFfmpegPath("/bin/cat <&3 >/dev/null & /bin/cat <&4 >/dev/null; wait\n"
                                    ": > " + marker + "\nexec /bin/sleep 60");
  Child tool = StartCapture({"--seconds", "1", "--scale", "1", out.Path() + "/show.mp4"}, {path});
  struct stat info;
  // Polls for up to 1200 * 100 ms = 120 s, and stops early if the tool ends before the marker
  // appears.
  for (int i = 0; i < 1200 && stat(marker.c_str(), &info) != 0; ++i) {
    ASSERT_TRUE(tool.Running()) << tool.Errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_EQ(stat(marker.c_str(), &info), 0) << "the stand-in never got the end of its input";
  // The marker proves only that the input has ended; the pause gives the tool time to start
  // waiting for ffmpeg.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(tool.Pid(), SIGTERM);
  int status = tool.Wait(20);
  // An ordinary exit after cleaning up would fail here: the parent has to see a death by the
  // signal itself.
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status << "\n" << tool.Errors();
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(tool.Errors().find("recorded"), std::string::npos) << tool.Errors();
  EXPECT_TRUE(out.IsEmpty()) << "neither the video nor its hidden file";
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, AnFfmpegThatFailsIsNamedWithItsStatus) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them the capture ends at once";
  // Reads both inputs to their end before failing, so the tool learns of the failure from the exit
  // status and not from a broken pipe.
  std::string path = FakeFfmpegPath("/bin/cat <&3 >/dev/null & /bin/cat <&4 >/dev/null; wait; exit 3");
  // Asks for a contact sheet as well, to show that a failed video holds back the other output too.
  int status = Capture({"--seconds", "1", "--scale", "1", out.Path() + "/show.mp4",
                        "--contact-sheet", out.Path() + "/sheet.png"},
                       kShortRunSeconds, {path});
  EXPECT_TRUE(FailedWithOneLine(status, errors)) << errors;
  EXPECT_NE(errors.find("ffmpeg failed (exit status 3)"), std::string::npos) << errors;
  EXPECT_TRUE(out.IsEmpty()) << "no video and no sheet";
  EXPECT_TRUE(run.IsEmpty());
}

// The encoders run on a fixed number of threads: reruns give the same bytes.
TEST_F(CaptureTool, EncodedVideoOnSeveralThreadsIsTheSameOnEveryRun) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  for (const char* suffix : {".mp4", ".webm"}) {
    std::vector<Child> runs;
    for (const char* name : {"/a", "/b"}) {
      // Both runs encode at the same time with 8 threads each, so they compete for the processor
      // and a result that depended on thread timing could show up.
      runs.push_back(StartCapture({"--start", "tunnel", "--seconds", "2", "--threads", "8",
                                   out.Path() + name + suffix}));
    }
    for (Child& capture : runs) ASSERT_TRUE(ExitedWith(capture.Wait(kWholeShowSeconds), 0)) << capture.Errors();
    std::string first = ReadFile(out.Path() + "/a" + suffix);
    // Two missing files would both read as empty and compare equal, so a minimum size comes first.
    EXPECT_GT(first.size(), 10000u) << suffix;
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents.
    EXPECT_TRUE(first == ReadFile(out.Path() + "/b" + suffix)) << suffix << " differs between runs";
  }
}

TEST_F(CaptureTool, AnMp4HasTheVideoAndTheAudioOfTheRun) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string video = out.Path() + "/show.mp4";
  ASSERT_TRUE(ExitedWith(Capture({"--seconds", "4", "--scale", "1", video}, kShortRunSeconds), 0))
      << errors;
  int status = 0;
  // The output is one key=value pair per line, and the checks below that span two lines also rely
  // on the order in which ffprobe prints the fields.
  std::string probe = RunTool({"ffprobe", "-v", "error", "-show_entries",
                               "format=duration:stream=codec_type,codec_name,width,height,color_range,color_space,"
                               "sample_rate,channels",
                               "-of", "default=noprint_wrappers=1", video},
                              CleanEnvironment({}), &status);
  EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
  // At scale 1 the video has the show's own size.
  EXPECT_NE(probe.find("width=320\nheight=240"), std::string::npos) << probe;
  EXPECT_NE(probe.find("color_range=tv\ncolor_space=bt709"), std::string::npos) << probe;
  EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
  EXPECT_NE(probe.find("sample_rate=48000\nchannels=2"), std::string::npos) << probe;
  size_t at = probe.find("duration=");
  ASSERT_NE(at, std::string::npos) << probe;
  // The 9 skips "duration=". AAC packs 1024 samples per frame, about 21 ms at 48 kHz, so the
  // length need not come out at exactly 4 s.
  EXPECT_NEAR(std::atof(probe.c_str() + at + 9), 4.0, 0.1) << probe;
  EXPECT_EQ(out.Entries(), std::set<std::string>{"show.mp4"}) << "no temporary file left";
  EXPECT_TRUE(run.IsEmpty());
}

// The whole show at its own 50 fps: every picture that stays on the screen
// for a video frame or longer is recorded.
TEST_F(CaptureTool, TheWholeShowsContactSheetWithNoFrameLost) {
  if (!ScenesPresent()) GTEST_SKIP() << "needs the scenes: without them nothing is shown";
  std::string sheet = out.Path() + "/sheet.png";
  // Without --seconds the capture runs to the end of the show, and without another output the
  // sheet is all it may leave.
  ASSERT_TRUE(ExitedWith(Capture({"--contact-sheet", sheet}, kWholeShowSeconds), 0)) << errors;
  EXPECT_NE(errors.find(", 0 pictures lost;"), std::string::npos) << errors;
  std::string rgb;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPngFile(sheet, &rgb, &width, &height));
  // Four pictures of 320 with a gap of 4 after each, plus a left margin of 4: 1300 pixels.
  EXPECT_EQ(width, 4 + 4 * (320 + 4));
  // The least height is that of a single row of pictures, 4 + 255 = 259; the number of rows is
  // left open.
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
  // Gives the tool time to get going. No --seconds is passed, so it should still be at work, and
  // the Running check keeps an early end from passing as a reaction to the signal.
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
  // The PATH names a directory that does not exist, so no ffmpeg can be found. The refusal comes
  // before the show starts, which is why this test needs no scenes.
  int status = Capture({video}, kShortRunSeconds, {"PATH=" + run.Path() + "/nothing-here"});
  EXPECT_TRUE(FailedWithOneLine(status, errors)) << errors;
  EXPECT_NE(errors.find("ffmpeg"), std::string::npos) << errors;
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(run.IsEmpty());
}

TEST_F(CaptureTool, BadOptionsAndUnwritableOutputsAreOneLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    // Text the error line must contain, which ties the failure to the intended cause.
    const char* mentions;
  };
  // 0x10 and 1e-300 are both numbers to strtod, 16 and a tiny positive value, so a parse that
  // succeeds is not enough for --seconds. In 1:5 the seconds have one digit where two are
  // expected.
  const Case cases[] = {{{"--fps", "55", out.Path() + "/a.mp4"}, "--fps"},
                        {{out.Path() + "/a.avi"}, ".mp4"},
                        {{out.Path() + "/missing/a.mp4"}, "cannot write"},
                        {{out.Path() + "/missing/frames/"}, "cannot make the directory"},
                        {{"--seconds", "0x10", out.Path() + "/a.mp4"}, "--seconds"},
                        {{"--seconds", "1e-300", out.Path() + "/a.mp4"}, "--seconds"},
                        {{"--start", "1:5", out.Path() + "/a.mp4"}, "--start"},
                        // Every output is claimed before the show: the video
                        // is never made when the sheet cannot be.
                        {{"--contact-sheet", out.Path() + "/missing/sheet.png", out.Path() + "/a.mp4"},
                         "cannot write"},
                        {{"--contact-sheet", out.Path() + "/missing/sheet.png", out.Path() + "/f/"},
                         "cannot write"}};
  for (const Case& c : cases) {
    int status = Capture(c.arguments, kShortRunSeconds);
    EXPECT_TRUE(FailedWithOneLine(status, errors)) << c.mentions << ": " << errors;
    EXPECT_NE(errors.find(c.mentions), std::string::npos) << errors;
  }
  // One check after the loop covers every case, as none of them may leave anything behind.
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(run.IsEmpty());
}

}  // namespace
