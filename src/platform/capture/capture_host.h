// The host of `oxlin-capture`: the program on the virtual clock (time passes
// only while it waits, ticks every 10 ms, retraces at the VGA's rate), with
// the emulated display sampled at a fixed video frame rate and each tick's
// mixed audio taken from the sound system.
//
// Sampling instants: the frame slots of platform/frame_slots.h. The first
// frame shows the screen before the first present; a slot that the end of
// the run cuts short is not recorded.
//
// A start part-way (options.start, see platform/show_seek.h): the show runs
// unrecorded (no picture conversion, no encoding; the mixer still mixes, so
// its state stays exact) up to the first slot that begins at or after the
// start time, or for a scene up to the first slot that shows a picture the
// scene presented; from there frames and audio are those of a whole run at
// the same instants, and --seconds counts from there.
//
//   CaptureHost host(options, &output, &sheet, &progress, &CurrentSceneName);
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
#include "platform/frame_slots.h"
#include "platform/virtual_clock_host.h"
#include "sound/sound_options.h"

// About how long the whole show runs, for the progress line's estimate.
inline constexpr uint64_t kExpectedShowLength = 136'000'000'000ull;

// Seconds between the contact sheet's pictures.
inline constexpr uint64_t kContactSheetInterval = 5'000'000'000ull;

// A picture is what the display shows from one change to the next, as time
// passes (changes within one instant are one picture).
struct CaptureStatistics {
  uint64_t frames = 0;       // video frames taken
  uint64_t repeated = 0;     // video frames showing the same picture as the one before
  uint64_t brief = 0;        // pictures shown for less than a video frame, between instants
  uint64_t lost = 0;         // pictures shown for a video frame or longer yet not recorded
  uint64_t audioFrames = 0;  // audio sample frames received
};

class CaptureHost : public VirtualClockHost, private AudioSink {
 public:
  // `output`, `sheet` and `progress` may be null (none of it). `sceneName`
  // points at the program's name of the running scene (CurrentSceneName) for
  // the progress line and the sheet's labels; null when there is none.
  CaptureHost(const CaptureOptions& options, CaptureOutput* output, ContactSheet* sheet,
              ProgressLine* progress, const char* const* sceneName);
  ~CaptureHost() override;
  CaptureHost(const CaptureHost&) = delete;
  CaptureHost& operator=(const CaptureHost&) = delete;

  AudioSink& Audio() { return *this; }
  void FrameBoundary() override;
  void SceneBegins(int scene) override;
  // Completes (status 0) or removes (otherwise) the outputs, then exits.
  [[noreturn]] void ExitProcess(int status) override;
  // Removes the outputs, then dies of the signal.
  [[noreturn]] void ExitBySignal(int signalNumber) override;

  // Completes or removes the outputs and reports; the exit status to use.
  int Finish(int status);
  const CaptureStatistics& Statistics() const { return statistics_; }
  // The 0-based slot of the first recorded frame (UINT64_MAX while a scene
  // start is not reached yet) and the show time where the recording begins.
  uint64_t FirstSlot() const { return firstSlot_; }
  uint64_t RecordingStart() const { return recordingStart_; }
  // The first failure of an output, empty while there is none.
  const std::string& Failure() const { return failure_; }
  // For an exit() that did not come through ExitProcess.
  void RestoreAfterForeignExit();

 protected:
  void OnTimePassing(uint64_t from, uint64_t to) override;

 private:
  void WriteAudio(const int16_t* samples, int frames, int channels) override;
  void NotePicture(uint64_t time);
  // Fixes where the recording begins: 0-based slot `slot`.
  void BeginRecordingAt(uint64_t slot);
  void SendAudio(const int16_t* stereo, int frames);
  // Takes video frame `slot` (1-based) from the display as it is now.
  void TakeFrame(uint64_t slot);
  // Records the first failure and ends the show through its Escape path, so
  // that its own clean-up runs.
  void Fail(const std::string& message);
  const char* SceneName() const;

  CaptureOptions options_;
  CaptureOutput* output_;
  ContactSheet* sheet_;
  ProgressLine* progress_;
  const char* const* sceneName_;
  int width_;
  int height_;
  FrameSlots slots_;
  uint64_t nextSheetTime_ = kContactSheetInterval;
  uint64_t stopTime_ = UINT64_MAX;  // UINT64_MAX: to the end of the show
  uint64_t firstSlot_ = UINT64_MAX;
  uint64_t recordingStart_ = 0;
  uint64_t audioStart_ = 0;          // sample frames of the show before the recording
  uint64_t audioEnd_ = UINT64_MAX;
  uint64_t audioSeen_ = 0;           // sample frames of the show mixed so far
  bool sceneStarted_ = false;        // a scene start: its scene has begun
  uint32_t sceneGeneration_ = 0;     // the display's generation when it began
  // While a scene start is pending: the latest audio, from `heldFrom_`.
  std::vector<int16_t> heldAudio_;
  uint64_t heldFrom_ = 0;
  bool stopRequested_ = false;
  uint32_t pictureGeneration_ = 0;
  uint64_t pictureStart_ = 0;
  bool pictureShown_ = false;
  bool pictureRecorded_ = false;
  bool finished_ = false;
  std::string failure_;
  CaptureStatistics statistics_;
  std::vector<uint8_t> frame_;
  std::vector<uint8_t> thumbnail_;
  std::vector<int16_t> stereo_;
};
