// The capture host's sampling on the virtual clock: every presented frame
// exactly once at 50 fps, the early stop, the audio path.
#include "platform/capture/capture_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/io_ports.h"
#include "platform/keyboard_controller.h"
#include "platform/timer_interrupt.h"
#include "platform/vga.h"

namespace {

// Records, for every frame the host hands over, the frame number that the
// synthetic show below wrote into video memory; and the audio it gets.
class RecordingOutput : public CaptureOutput {
 public:
  bool WriteFrame(const uint8_t* rgb) override {
    (void)rgb;
    shown.push_back(Vga.memory[0] | (Vga.memory[1] << 8));
    return !failWrites;
  }
  bool WriteAudio(const int16_t* samples, int frames) override {
    audio.insert(audio.end(), samples, samples + 2 * frames);
    return true;
  }
  bool Finish(std::string* reason) override {
    (void)reason;
    finished = true;
    return true;
  }
  void Abort() override { aborted = true; }
  const std::string& Error() const override { return failure; }
  uint64_t Frames() const override { return shown.size(); }

  std::vector<int> shown;
  std::vector<int16_t> audio;
  bool failWrites = false;
  bool finished = false;
  bool aborted = false;
  std::string failure = "disk full";
};

std::atomic<int> tickAccumulator{0};
int mixed = 0;  // sample frames a test has mixed so far
void CountTick() { tickAccumulator += 3; }

// The shape of the show's frame loop: wait for two ticks, frame boundary,
// draw, wait for the retrace, present (frame number into video memory).
// Frame `slowFrame` waits for `slowTicks` ticks instead. The instant of each
// present goes to `presentTimes` (index = frame number).
void RunFrames(CaptureHost& host, int frames, int slowFrame = -1, int slowTicks = 2,
               std::vector<uint64_t>* presentTimes = nullptr) {
  for (int frame = 1; frame <= frames; ++frame) {
    int needed = frame == slowFrame ? 3 * slowTicks - 2 : 4;
    while (tickAccumulator.load() < needed) host.IdleForTick();
    tickAccumulator = 0;
    host.FrameBoundary();
    while ((InPort(0x3DA) & 0x08) != 0) {
    }
    while ((InPort(0x3DA) & 0x08) == 0) {
    }
    Vga.memory[0] = static_cast<uint8_t>(frame & 0xFF);
    Vga.memory[1] = static_cast<uint8_t>(frame >> 8);
    VgaTouch();
    if (presentTimes != nullptr) presentTimes->push_back(host.Now());
  }
}

class CaptureHostTest : public testing::Test {
 protected:
  void SetUp() override {
    VgaSetMode(0x13);
    KeyboardReset();
    tickAccumulator = 0;
    SetTimerInterruptVector(CountTick);
  }
  void TearDown() override {
    SetTimerInterruptVector(nullptr);
    SetHost(nullptr);
    KeyboardReset();
  }
};

TEST(FrameSlotInstant, JustBeforeEachFramePeriodEnds) {
  EXPECT_EQ(FrameSlotInstant(1, 50), 19'999'999u);
  EXPECT_EQ(FrameSlotInstant(2, 50), 39'999'999u);
  EXPECT_EQ(FrameSlotInstant(6750, 50), 134'999'999'999u);
  EXPECT_EQ(FrameSlotInstant(1, 60), 16'666'666u);
  EXPECT_EQ(FrameSlotInstant(3, 60), 49'999'999u);
  EXPECT_EQ(FrameSlotInstant(1, 70), 14'285'714u);
  EXPECT_EQ(FrameSlotInstant(7, 70), 99'999'999u);
}

TEST_F(CaptureHostTest, AtFiftyFramesPerSecondEveryPresentedFrameAppearsOnce) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 200);
  // Sample k shows what frame k - 1 presented (0: the screen before the first).
  ASSERT_EQ(output.shown.size(), 200u);
  for (int k = 0; k < 200; ++k) EXPECT_EQ(output.shown[static_cast<size_t>(k)], k) << k;
  EXPECT_EQ(host.Statistics().repeated, 0u);
  EXPECT_EQ(host.Statistics().brief, 0u);
  EXPECT_EQ(host.Statistics().lost, 0u);
}

// A frame of three ticks moves the later boundaries to odd ticks; frames are
// then taken just before those, and still each appears once.
TEST_F(CaptureHostTest, AfterAThreeTickFrameEveryFrameStillAppearsOnce) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 100, 20, 3);
  ASSERT_GE(output.shown.size(), 100u);
  for (int k = 0; k < 100; ++k) EXPECT_EQ(output.shown[static_cast<size_t>(k)], k) << k;
  EXPECT_EQ(host.Statistics().repeated, 0u);
  EXPECT_EQ(host.Statistics().lost, 0u);
}

// When frame 20 waits four ticks, frame 19 stays on the screen for two
// video frames.
TEST_F(CaptureHostTest, AFourTickFrameIsShownTwice) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 60, 20, 4);
  EXPECT_EQ(output.shown[18], 18);
  EXPECT_EQ(output.shown[19], 19);
  EXPECT_EQ(output.shown[20], 19);
  EXPECT_EQ(output.shown[21], 20);
  EXPECT_EQ(output.shown[22], 21);
  EXPECT_EQ(host.Statistics().repeated, 1u);
  EXPECT_EQ(host.Statistics().lost, 0u);
}

// A frame that changes the display before its retrace wait and again after
// it shows the first picture for less than a video frame.
TEST_F(CaptureHostTest, APictureBetweenTwoInstantsIsCountedAsTooBrief) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  for (int frame = 1; frame <= 10; ++frame) {
    while (tickAccumulator.load() < 4) host.IdleForTick();
    tickAccumulator = 0;
    host.FrameBoundary();
    Vga.memory[2] = static_cast<uint8_t>(frame);  // a first picture of the frame
    VgaTouch();
    while ((InPort(0x3DA) & 0x08) != 0) {
    }
    while ((InPort(0x3DA) & 0x08) == 0) {
    }
    Vga.memory[0] = static_cast<uint8_t>(frame);
    VgaTouch();
  }
  EXPECT_EQ(host.Statistics().brief, 9u);  // the last frame's second picture is not replaced
  EXPECT_EQ(host.Statistics().lost, 0u);
}

// At other rates each sample shows the last frame presented before it.
TEST_F(CaptureHostTest, SixtyAndSeventyFramesPerSecondSampleAtTheirOwnInstants) {
  for (int fps : {60, 70}) {
    VgaSetMode(0x13);
    tickAccumulator = 0;
    CaptureOptions options;
    options.scale = 1;
    options.fps = fps;
    RecordingOutput output;
    CaptureHost host(options, &output, nullptr, nullptr, nullptr);
    SetHost(&host);
    std::vector<uint64_t> presentTimes = {0};  // "frame 0": the screen before the first
    RunFrames(host, 100, -1, 2, &presentTimes);
    ASSERT_GE(output.shown.size(), static_cast<size_t>(2 * fps - 1)) << fps;
    for (size_t k = 1; k <= output.shown.size(); ++k) {
      uint64_t instant = FrameSlotInstant(k, fps);
      int expected = 0;
      while (static_cast<size_t>(expected + 1) < presentTimes.size() &&
             presentTimes[static_cast<size_t>(expected + 1)] <= instant) {
        ++expected;
      }
      EXPECT_EQ(output.shown[k - 1], expected) << fps << " fps, sample " << k;
    }
    SetHost(nullptr);
  }
}

TEST_F(CaptureHostTest, TheStopTimePressesEscapeOnce) {
  CaptureOptions options;
  options.scale = 1;
  options.duration = 500'000'000;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 24);  // up to 480 ms
  EXPECT_EQ(KeyboardReadData(), 0);
  RunFrames(host, 1);
  EXPECT_EQ(KeyboardReadData(), kScanEscapeMake);  // pressed and released: read once
  EXPECT_EQ(KeyboardReadData(), kScanEscapeBreak);
  RunFrames(host, 10);
  EXPECT_EQ(KeyboardReadData(), kScanEscapeBreak);
}

TEST_F(CaptureHostTest, NothingPastTheStopTimeIsRecorded) {
  CaptureOptions options;
  options.scale = 1;
  options.duration = 500'000'000;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 40);  // the show goes on for a while after the Escape
  EXPECT_EQ(output.shown.size(), 25u);
  std::vector<int16_t> tick(2 * 480, 1);
  for (int i = 0; i < 60; ++i) host.Audio().WriteAudio(tick.data(), 480, 2);
  EXPECT_EQ(output.audio.size(), 2u * 24000u);
}

// A time start records from the slot that begins there, its audio from the
// same instant; --seconds counts from there.
TEST_F(CaptureHostTest, ATimeStartRecordsFromItsSlotOn) {
  CaptureOptions options;
  options.scale = 1;
  options.start.kind = SeekKind::kTime;
  options.start.nanoseconds = 190'000'000;  // inside slot 9 [180, 200) ms: slot 10 is the first
  options.duration = 100'000'000;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  std::vector<int16_t> tick(2 * 480);
  for (int t = 0; t < 40; ++t) {
    for (int i = 0; i < 480; ++i) tick[2 * static_cast<size_t>(i)] = static_cast<int16_t>(t * 480 + i);
    host.Audio().WriteAudio(tick.data(), 480, 2);
  }
  RunFrames(host, 30);
  EXPECT_EQ(output.shown, (std::vector<int>{10, 11, 12, 13, 14}));
  ASSERT_EQ(output.audio.size(), 2u * 4800u);
  EXPECT_EQ(output.audio[0], 9600) << "the first sample frame of 200 ms";
  EXPECT_EQ(output.audio[2 * 4799], 9600 + 4799);
}

// A scene start records from the first picture that its scene presents, and
// the audio from that frame slot's beginning (already mixed when it is known).
TEST_F(CaptureHostTest, ASceneStartRecordsFromTheScenesFirstPicture) {
  CaptureOptions options;
  options.scale = 1;
  options.start.kind = SeekKind::kScene;
  options.start.scene = 3;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  std::vector<int16_t> tick(2 * 480);
  auto mix = [&](int ticks) {
    for (int t = 0; t < ticks; ++t) {
      for (int i = 0; i < 480; ++i) tick[2 * static_cast<size_t>(i)] = static_cast<int16_t>(mixed + i);
      mixed += 480;
      host.Audio().WriteAudio(tick.data(), 480, 2);
    }
  };
  RunFrames(host, 5);
  host.SceneBegins(2);
  RunFrames(host, 5);
  mix(20);  // up to 200 ms
  host.SceneBegins(3);  // after frame 10 was presented
  EXPECT_EQ(host.FirstSlot(), UINT64_MAX);
  RunFrames(host, 4);  // numbered 1-4 again: the scene's own frames
  EXPECT_EQ(output.shown, (std::vector<int>{1, 2, 3})) << "not frame 10, still shown at 220 ms";
  EXPECT_EQ(host.FirstSlot(), 11u);
  EXPECT_EQ(host.RecordingStart(), 220'000'000u);
  mix(10);
  ASSERT_FALSE(output.audio.empty());
  EXPECT_EQ(output.audio[0], 220 * 48) << "audio from 220 ms on";
}

TEST_F(CaptureHostTest, AFailedWriteEndsTheShowAndRemovesTheOutput) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  output.failWrites = true;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  SetHost(&host);
  RunFrames(host, 3);
  EXPECT_EQ(host.Failure(), "disk full");
  EXPECT_EQ(KeyboardReadData(), kScanEscapeMake);
  EXPECT_EQ(output.shown.size(), 1u) << "no writes after the failure";
  testing::internal::CaptureStderr();
  int status = host.Finish(0);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(status, 0);
  EXPECT_TRUE(output.aborted);
  EXPECT_FALSE(output.finished);
  EXPECT_EQ(message, "oxlin-capture: disk full\n");
}

TEST_F(CaptureHostTest, AudioReachesTheOutputAsStereo) {
  CaptureOptions options;
  options.scale = 1;
  RecordingOutput output;
  CaptureHost host(options, &output, nullptr, nullptr, nullptr);
  const int16_t mono[3] = {100, -200, 300};
  host.Audio().WriteAudio(mono, 3, 1);
  const int16_t stereo[4] = {1, 2, 3, 4};
  host.Audio().WriteAudio(stereo, 2, 2);
  EXPECT_EQ(output.audio, (std::vector<int16_t>{100, 100, -200, -200, 300, 300, 1, 2, 3, 4}));
  EXPECT_EQ(host.Statistics().audioFrames, 5u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(host.Finish(0), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(output.finished);
}

TEST_F(CaptureHostTest, TheContactSheetTakesAPictureEveryFiveSeconds) {
  CaptureOptions options;
  options.scale = 1;
  ContactSheet sheet;
  const char* scene = "tunnel";
  CaptureHost host(options, nullptr, &sheet, nullptr, &scene);
  SetHost(&host);
  RunFrames(host, 550);  // 11 s
  EXPECT_EQ(sheet.Count(), 2u);
}

}  // namespace
