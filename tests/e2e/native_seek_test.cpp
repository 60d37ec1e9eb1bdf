// oxlin --start: the native host runs the show on a virtual clock up to the
// target and then in real time. Checked in two ways: in-process, the state
// at the handover (picture, palette, music position, tick count, and the
// audio mixed right after it) equals a whole virtual-clock run's at the same
// instant; and the real program under Xvfb reaches the target within a few
// seconds, ends on Escape or at the show's end with status 0, nothing left.
#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "platform/native/native_host.h"
#include "platform/show_seek.h"
#include "platform/timer_interrupt.h"
#include "platform/vga.h"
#include "platform/virtual_clock_host.h"
#include "shell/frame_clock.h"
#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"
#include "sound/sound_options.h"

namespace {

constexpr int kTarget = 5;                 // the mask scene
constexpr uint64_t kFramesAfter = 4800;    // ten ticks of audio at 48 kHz

// FNV-style hash of the VGA's visible state.
uint64_t VgaHash() {
  uint64_t h = 0xCBF29CE484222325ULL;
  auto add = [&](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ULL;
  };
  add(Vga.memory, 64000);
  add(Vga.dac, sizeof Vga.dac);
  add(Vga.crtc, sizeof Vga.crtc);
  add(&Vga.miscOutput, 1);
  return h;
}

// What both runs note at the target instant.
struct Handover {
  uint64_t vga = 0;
  uint64_t ticks = 0;
  uint64_t now = 0;
  int position = -1, row = -1;
  uint64_t framesBefore = 0;  // audio frames mixed before the target
};

Handover noted;
std::string recordPath;

// Keeps the audio after the target; once it has enough, writes the record
// and, natively, ends the run (SIGTERM, through the clean-up).
class AfterTargetSink : public AudioSink {
 public:
  void WriteAudio(const int16_t* samples, int frames, int channels) override {
    std::lock_guard<std::mutex> lock(mutex);
    if (!armed) {
      framesBefore += static_cast<uint64_t>(frames);
      return;
    }
    for (int i = 0; i < frames * channels && kept.size() < 2 * kFramesAfter; ++i) kept.push_back(samples[i]);
    if (kept.size() >= 2 * kFramesAfter && !done) {
      done = true;
      std::ofstream out(recordPath);
      out << noted.vga << ' ' << noted.ticks << ' ' << noted.now << ' ' << noted.position << ' ' << noted.row
          << ' ' << noted.framesBefore;
      for (int16_t sample : kept) out << ' ' << sample;
      out << '\n';
      out.close();
      if (endRun) kill(getpid(), SIGTERM);
    }
  }
  std::mutex mutex;
  bool armed = false, done = false, endRun = false;
  uint64_t framesBefore = 0;
  std::vector<int16_t> kept;
};

AfterTargetSink sink;

void NoteHandover(uint64_t now) {
  std::lock_guard<std::mutex> lock(sink.mutex);
  noted = {VgaHash(), TimerInterruptCount(), now, SongPosition, PatternRow, sink.framesBefore};
  sink.armed = true;
}

// The whole run on the virtual clock, noting the instant the mask begins.
class ReferenceHost : public VirtualClockHost {
 public:
  void SceneBegins(int scene) override {
    if (scene == kTarget) NoteHandover(Now());
  }
};

// The native host started at the mask.
class SeekingHost : public NativeHost {
 public:
  void SceneBegins(int scene) override {
    NativeHost::SceneBegins(scene);
    if (scene == kTarget && !Seeking()) NoteHandover(Now());
  }
};

// In a fresh child: one of the two runs, its record written at the exit.
[[noreturn]] void RunChild(bool native, const std::string& path, const std::string& display,
                           const std::string& runDir) {
  recordPath = path;
  setenv("TMPDIR", runDir.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runDir.c_str(), 1);
  ReleaseSharedBuffers();  // the test main's; the program allocates its own
  SoundOptions options;
  options.output = SoundOutputKind::kCapture;
  options.captureSink = &sink;
  SoundPresetOptions(options);
  if (!native) {
    static ReferenceHost host;
    SetHost(&host);
    try {
      RunProgram();
    } catch (const ProcessExit&) {
    }
    _exit(0);
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sink.endRun = true;
  static SeekingHost host;
  std::string failure;
  if (!host.Open(WindowOptions{}, &failure)) _exit(3);
  SeekTarget target;
  target.kind = SeekKind::kScene;
  target.scene = kTarget;
  host.StartAt(target);
  SetHost(&host);
  InstallTerminationSignalHandlers();
  RunProgram();
  _exit(4);
}

struct Record {
  Handover at;
  std::vector<int16_t> samples;
};

Record RunInChild(bool native, const std::string& display, const TestDirectory& run, const TestDirectory& logs) {
  std::string path = logs.Path() + (native ? "/native.txt" : "/reference.txt");
  pid_t child = fork();
  if (child == 0) RunChild(native, path, display, run.Path());
  int status = 0;
  waitpid(child, &status, 0);
  Record record;
  std::ifstream in(path);
  in >> record.at.vga >> record.at.ticks >> record.at.now >> record.at.position >> record.at.row >>
      record.at.framesBefore;
  int16_t sample;
  while (in >> sample) record.samples.push_back(sample);
  return record;
}

TEST(NativeSeek, StateAtTheHandoverEqualsAWholeRunAtTheSameInstant) {
  if (!ProgramsBuilt() || !ScenesPresent()) GTEST_SKIP() << "needs the show";
  Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  TestDirectory run;
  TestDirectory logs;
  Record whole = RunInChild(false, xvfb.Display(), run, logs);
  Record seek = RunInChild(true, xvfb.Display(), run, logs);
  ASSERT_GT(whole.at.ticks, 5000u) << "the mask begins some 70 s into the show";
  EXPECT_EQ(seek.at.vga, whole.at.vga) << "picture, palette and registers";
  EXPECT_EQ(seek.at.ticks, whole.at.ticks);
  // Show time goes on from the virtual instant; real time has moved a little since.
  EXPECT_GE(seek.at.now, whole.at.now);
  EXPECT_LT(seek.at.now, whole.at.now + 50'000'000) << "the same instant of show time";
  EXPECT_EQ(seek.at.position, whole.at.position);
  EXPECT_EQ(seek.at.row, whole.at.row);
  EXPECT_EQ(seek.at.framesBefore, whole.at.framesBefore) << "mixed up to the target, then dropped";
  ASSERT_GE(seek.samples.size(), 2 * kFramesAfter) << "audio after the handover";
  ASSERT_GE(whole.samples.size(), 2 * kFramesAfter);
  EXPECT_TRUE(seek.samples == whole.samples) << "the same music from the target on";
  EXPECT_TRUE(run.IsEmpty()) << "drive C removed";
}

// The real program, started at a scene or a time.
class OxlinStart : public testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramsBuilt() || !ScenesPresent()) GTEST_SKIP() << "needs the show";
    ASSERT_TRUE(xvfb.Start());
  }
  Child Start(const std::string& target) {
    return Child::Start({OxlinPath(), "--start", target},
                        ShowEnvironment(xvfb.Display(), run.Path(), logs.Path()), logs.Path());
  }
  Xvfb xvfb;
  TestDirectory run;
  TestDirectory logs;
};

TEST_F(OxlinStart, AtTheMaskShowsItWithinSecondsAndEndsOnEscape) {
  Child show = Start("mask");
  auto started = std::chrono::steady_clock::now();
  // About a second in an optimised build; a minute allows for the sanitizers
  // on a loaded machine.
  unsigned long window = WaitForWindow(xvfb.Display(), show.Pid(), 60);
  ASSERT_NE(window, 0u) << show.Errors();
  bool picture = false;
  while (!picture && std::chrono::steady_clock::now() < started + std::chrono::seconds(60)) {
    picture = ScreenShowsSomething(xvfb.Display(), logs.Path());
  }
  EXPECT_TRUE(picture) << "the mask over its backdrop";
  ASSERT_TRUE(show.Running()) << show.Errors();
  int status = 0;
  RunTool({"xdotool", "key", "--window", std::to_string(window), "Escape"},
          CleanEnvironment({"DISPLAY=" + xvfb.Display()}), &status);
  int exit = show.Wait(10);
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
  EXPECT_TRUE(run.IsEmpty());
}

// 130 s into a show of 135.6: the rest plays in real time and the run ends
// by itself some five seconds later.
TEST_F(OxlinStart, NearTheEndPlaysTheLastSecondsAndEnds) {
  Child show = Start("2:10");
  auto started = std::chrono::steady_clock::now();
  int exit = show.Wait(120);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(WIFEXITED(exit)) << "status " << exit << "\n" << show.Errors();
  EXPECT_EQ(WEXITSTATUS(exit), 0) << show.Errors();
  EXPECT_GT(seconds, 5.0) << "the last five seconds in real time";
  EXPECT_LT(seconds, 100.0) << "not the whole show";
  EXPECT_TRUE(run.IsEmpty());
}

TEST(OxlinCommandLine, AStartThatIsNoTimeOrSceneIsRefusedWithStatusTwo) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built";
  TestDirectory run;
  TestDirectory logs;
  for (const char* bad : {"castle", "1:75", "-3", "0x10"}) {
    Child show = Child::Start({OxlinPath(), "--start", bad}, ShowEnvironment(":99", run.Path(), logs.Path()),
                              logs.Path());
    int exit = show.Wait(10);
    ASSERT_TRUE(WIFEXITED(exit)) << bad;
    EXPECT_EQ(WEXITSTATUS(exit), 2) << bad;
    EXPECT_NE(show.Errors().find("--start"), std::string::npos) << show.Errors();
  }
  EXPECT_TRUE(run.IsEmpty());
}

// Past the end the show would play unseen and end: refused before anything
// opens (no display is reachable here), with the show's length.
TEST(OxlinCommandLine, AStartPastTheEndIsRefusedWithTheShowsLength) {
  if (!ProgramsBuilt()) GTEST_SKIP() << "oxlin is not built";
  TestDirectory run;
  TestDirectory logs;
  for (const char* late : {"5:00", "136", "86400"}) {
    Child show = Child::Start({OxlinPath(), "--start", late}, ShowEnvironment(":99", run.Path(), logs.Path()),
                              logs.Path());
    int exit = show.Wait(10);
    ASSERT_TRUE(WIFEXITED(exit)) << late;
    EXPECT_EQ(WEXITSTATUS(exit), 2) << late;
    const std::string errors = show.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("oxlin: --start: " + std::string(late) +
                               " is past the end of the show, which lasts " + ShowLengthText(),
                           0),
              0u)
        << errors;
  }
  EXPECT_TRUE(run.IsEmpty());
}

}  // namespace
