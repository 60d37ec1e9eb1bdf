// The host of `oxlin-capture`: the program on the virtual clock (time passes
// only while it waits, ticks every 10 ms, retraces at the VGA's rate), with
// the emulated display sampled at a fixed video frame rate and each tick's
// mixed audio taken from the sound system.
//
// Sampling instants. The frame clock ends its wait on every second tick, so
// at 50 fps frame k is sampled at 20k ms - 1 ns: just before the tick that
// starts the next frame, after everything the frame presented. Each frame the
// show presents then appears exactly once. At 60 and 70 fps the instants are
// k/fps (also 1 ns early). The first sample shows the screen before the
// first present. A frame presented at the very instant the run ends is on the
// screen for no time and is not recorded.
//
//   CaptureHost host(options, &output, &sheet, &progress);
//   SetHost(&host);
//   SoundOptions sound;  sound.output = SoundOutputKind::kCapture;
//   sound.captureSink = &host.Audio();  SoundPresetOptions(sound);
//   RunProgram();   // ends in host.ExitProcess, which completes the output
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture/capture_options.h"
#include "platform/capture/capture_output.h"
#include "platform/capture/contact_sheet.h"
#include "platform/capture/progress_line.h"
#include "platform/virtual_clock_host.h"
#include "sound/sound_options.h"

// Virtual time of the sample of video frame k >= 1 (k = 1 is the first frame
// of the recording): ceil(k / fps seconds) - 1 ns.
constexpr uint64_t CaptureSampleInstant(uint64_t k, int fps) {
  const uint64_t rate = static_cast<uint64_t>(fps);
  return (k * 1'000'000'000ull + rate - 1) / rate - 1;
}

// Seconds between the contact sheet's pictures.
inline constexpr uint64_t kContactSheetInterval = 5'000'000'000ull;

struct CaptureStatistics {
  uint64_t frames = 0;       // video frames sampled
  uint64_t doubled = 0;      // samples with no frame boundary since the last one
  uint64_t dropped = 0;      // frame boundaries beyond one between two samples
  uint64_t audioFrames = 0;  // audio sample frames received
};

class CaptureHost : public VirtualClockHost, private AudioSink {
 public:
  // `output` and `sheet` may be null (no video, no sheet); `progress` too.
  CaptureHost(const CaptureOptions& options, CaptureOutput* output, ContactSheet* sheet,
              ProgressLine* progress);

  AudioSink& Audio() { return *this; }
  void FrameBoundary() override { ++boundaries_; }
  // Completes (status 0) or removes (otherwise) the outputs, then exits.
  [[noreturn]] void ExitProcess(int status) override;
  // Removes the outputs, then dies of the signal.
  [[noreturn]] void ExitBySignal(int signalNumber) override;

  // Completes or removes the outputs and reports; the exit status to use.
  int Finish(int status);
  const CaptureStatistics& Statistics() const { return statistics_; }
  // The first failure of an output, empty while there is none.
  const std::string& Failure() const { return failure_; }

 protected:
  void OnTimePassing(uint64_t from, uint64_t to) override;

 private:
  void WriteAudio(const int16_t* samples, int frames, int channels) override;
  void Sample(uint64_t instant);
  // Records the first failure and ends the show through its Escape path, so
  // that its own clean-up runs.
  void Fail(const std::string& message);

  CaptureOptions options_;
  CaptureOutput* output_;
  ContactSheet* sheet_;
  ProgressLine* progress_;
  int width_;
  int height_;
  uint64_t nextFrame_ = 1;
  uint64_t nextSheetTime_ = kContactSheetInterval;
  uint64_t stopTime_;  // UINT64_MAX: the whole show
  bool stopRequested_ = false;
  uint64_t boundaries_ = 0;
  uint64_t boundariesAtLastSample_ = 0;
  bool boundarySeen_ = false;
  std::string failure_;
  CaptureStatistics statistics_;
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> thumbnail_;
  std::vector<int16_t> stereo_;
};
