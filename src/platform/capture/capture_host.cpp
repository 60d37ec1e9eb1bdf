// The capture host: virtual time, sampled frames, mixed audio.
#include "platform/capture/capture_host.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/host.h"
#include "platform/keyboard_controller.h"
#include "platform/show_seek.h"
#include "platform/vga.h"
#include "platform/vga_picture.h"

namespace {

CaptureHost* hostForExit = nullptr;

// What a scene start keeps of the latest audio until its first frame is
// known (that frame's slot began at most a few ticks earlier).
constexpr uint64_t kHeldAudioSeconds = 1;

// An exit() that bypasses ExitProcess (a library giving up) must not leave
// partial outputs or drive C behind.
void RestoreAtExit() {
  if (hostForExit != nullptr) hostForExit->RestoreAfterForeignExit();
}

}  // namespace

CaptureHost::CaptureHost(const CaptureOptions& options, CaptureOutput* output,
                         ContactSheet* sheet, ProgressLine* progress,
                         const char* const* sceneName)
    : options_(options),
      output_(output),
      sheet_(sheet),
      progress_(progress),
      sceneName_(sceneName),
      width_(CaptureFrameWidth(options)),
      height_(CaptureFrameHeight(options)),
      slots_(options.fps) {
  if (options_.start.kind == SeekKind::kTime) {
    BeginRecordingAt(FirstFrameSlotFrom(options_.start.nanoseconds, options_.fps));
  } else if (options_.start.kind == SeekKind::kNone) {
    BeginRecordingAt(0);
  }
  if (output_ != nullptr && !output_->TakesDisplay()) {
    frame_.resize(3 * static_cast<size_t>(width_) * static_cast<size_t>(height_));
  }
  thumbnail_.resize(3 * kSheetPictureWidth * kSheetPictureHeight);
  if (hostForExit == nullptr) {
    hostForExit = this;
    std::atexit(RestoreAtExit);
  }
}

// The exit safety net forgets a host that is gone.
CaptureHost::~CaptureHost() {
  if (hostForExit == this) hostForExit = nullptr;
}

// Outputs removed unless Finish completed them; drive C removed.
void CaptureHost::RestoreAfterForeignExit() {
  if (finished_) return;
  finished_ = true;
  if (output_ != nullptr) output_->Abort();
  if (sheet_ != nullptr) sheet_->Abandon();
  DosDriveRemove();
}

// Recording begins with slot `slot` (0-based) and its audio; --seconds
// counts from its beginning.
void CaptureHost::BeginRecordingAt(uint64_t slot) {
  firstSlot_ = slot;
  recordingStart_ = FrameSlotBegins(slot, options_.fps);
  audioStart_ = AudioFramesBefore(recordingStart_, options_.audioRate);
  if (options_.duration > 0) {
    stopTime_ = recordingStart_ + options_.duration;
    audioEnd_ = AudioFramesBefore(stopTime_, options_.audioRate);
  }
}

// A scene start is reached when its scene (or a later one) begins; the
// recording then begins with the first frame that shows a change.
void CaptureHost::SceneBegins(int scene) {
  if (options_.start.kind != SeekKind::kScene || sceneStarted_ || scene < options_.start.scene) {
    return;
  }
  sceneStarted_ = true;
  sceneGeneration_ = VgaGeneration;
}

// Every slot whose instant passes while the display holds still is taken
// from the current state, which is the state at that instant.
void CaptureHost::OnTimePassing(uint64_t from, uint64_t to) {
  NotePicture(from);
  slots_.TimePassing(from, to, [this](uint64_t slot) { TakeFrame(slot); });
  if (!stopRequested_ && to >= stopTime_) {
    stopRequested_ = true;
    KeyboardPressEscape();
    KeyboardReleaseEscape();
  }
  if (progress_ != nullptr) {
    progress_->Update(to, SceneName(), std::min(stopTime_, kExpectedShowLength),
                      firstSlot_ == UINT64_MAX || to < recordingStart_);
  }
}

void CaptureHost::FrameBoundary() {
  slots_.FrameBoundary(Now(), [this](uint64_t slot) { TakeFrame(slot); });
}

// A changed display at `time` is a new picture; the one it replaces was
// either recorded, or on the screen too briefly to meet a sampling instant,
// or (never, if the instants are right) lost.
void CaptureHost::NotePicture(uint64_t time) {
  if (VgaGeneration == pictureGeneration_) return;
  if (!pictureRecorded_ && pictureShown_ && firstSlot_ != UINT64_MAX && time > recordingStart_) {
    const uint64_t period = uint64_t{1000000000} / static_cast<uint64_t>(options_.fps);
    if (time - pictureStart_ >= period) {
      ++statistics_.lost;
    } else {
      ++statistics_.brief;
    }
  }
  pictureGeneration_ = VgaGeneration;
  pictureStart_ = time;
  pictureShown_ = true;
  pictureRecorded_ = false;
}

// One video frame of the display as it is now; every few seconds a picture
// for the contact sheet too. Slots past the stop time are not recorded: the
// show needs a frame or two to see its Escape.
void CaptureHost::TakeFrame(uint64_t slot) {
  if (firstSlot_ == UINT64_MAX) {
    // A scene start: the first picture its scene changed is the first frame.
    if (!sceneStarted_ || VgaGeneration == sceneGeneration_) return;
    BeginRecordingAt(slot - 1);
  }
  if (slot - 1 < firstSlot_) return;
  const uint64_t showTime = FrameSlotTime(slot, options_.fps);
  if (showTime > stopTime_) return;
  NotePicture(Now());
  if (pictureRecorded_) ++statistics_.repeated;
  pictureRecorded_ = true;
  ++statistics_.frames;

  const bool sheetDue = sheet_ != nullptr && showTime >= nextSheetTime_;
  // An output that takes the display makes its frame on its own threads.
  const bool display = output_ != nullptr && output_->TakesDisplay();
  if (display && failure_.empty() && !output_->WriteDisplay(Vga)) Fail(output_->Error());
  const bool rgb = output_ != nullptr && !display;
  if (!rgb && !sheetDue) return;
  static uint32_t scanLines[kVgaScanLines * kVgaColumns];
  VgaRenderScanLines(Vga, scanLines);
  if (rgb) {
    VgaRenderFrame(Vga, width_, height_, frame_.data(), scanLines);
    if (failure_.empty() && !output_->WriteFrame(frame_.data())) Fail(output_->Error());
  }
  if (sheetDue) {
    // At --scale 1 an RGB frame is the sheet's picture already.
    const bool reuse = rgb && width_ == kSheetPictureWidth && height_ == kSheetPictureHeight;
    if (!reuse) {
      VgaRenderFrame(Vga, kSheetPictureWidth, kSheetPictureHeight, thumbnail_.data(), scanLines);
    }
    sheet_->Add(reuse ? frame_.data() : thumbnail_.data(),
                FormatShowTime(showTime) + " " + SceneName());
    nextSheetTime_ = (showTime / kContactSheetInterval + 1) * kContactSheetInterval;
  }
}

// Audio arrives per tick on this thread (the virtual clock raises the ticks);
// mono is widened to the outputs' stereo.
void CaptureHost::WriteAudio(const int16_t* samples, int frames, int channels) {
  const int16_t* stereo = samples;
  if (channels != 2) {
    stereo_.resize(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      int16_t value = samples[static_cast<size_t>(i) * static_cast<size_t>(channels)];
      stereo_[2 * static_cast<size_t>(i)] = value;
      stereo_[2 * static_cast<size_t>(i) + 1] = value;
    }
    stereo = stereo_.data();
  }
  const uint64_t from = audioSeen_;
  audioSeen_ += static_cast<uint64_t>(frames);
  if (firstSlot_ == UINT64_MAX) {
    // Where a scene start begins is not known yet: keep the latest second.
    heldAudio_.insert(heldAudio_.end(), stereo, stereo + 2 * static_cast<size_t>(frames));
    const size_t keep = 2 * kHeldAudioSeconds * static_cast<size_t>(options_.audioRate);
    if (heldAudio_.size() > 2 * keep) {
      const size_t drop = heldAudio_.size() - keep;
      heldAudio_.erase(heldAudio_.begin(), heldAudio_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    heldFrom_ = audioSeen_ - heldAudio_.size() / 2;
    return;
  }
  if (!heldAudio_.empty()) {
    std::vector<int16_t> held;
    held.swap(heldAudio_);
    const uint64_t skip = audioStart_ > heldFrom_ ? audioStart_ - heldFrom_ : 0;
    const uint64_t heldFrames = held.size() / 2;
    if (skip < heldFrames) {
      const uint64_t end = std::min(heldFrames, audioEnd_ > heldFrom_ ? audioEnd_ - heldFrom_ : 0);
      if (end > skip) SendAudio(held.data() + 2 * skip, static_cast<int>(end - skip));
    }
  }
  // Only the samples in [audioStart_, audioEnd_) of the show are recorded.
  const uint64_t to = audioSeen_;
  const uint64_t begin = std::max(from, audioStart_);
  const uint64_t end = std::min(to, audioEnd_);
  if (end <= begin) return;
  SendAudio(stereo + 2 * (begin - from), static_cast<int>(end - begin));
}

void CaptureHost::SendAudio(const int16_t* stereo, int frames) {
  statistics_.audioFrames += static_cast<uint64_t>(frames);
  if (output_ == nullptr || !failure_.empty()) return;
  if (!output_->WriteAudio(stereo, frames)) Fail(output_->Error());
}

// The running scene's name, or empty.
const char* CaptureHost::SceneName() const {
  return sceneName_ != nullptr && *sceneName_ != nullptr ? *sceneName_ : "";
}

// Keeps the first failure and presses Escape for the show.
void CaptureHost::Fail(const std::string& message) {
  if (!failure_.empty()) return;
  failure_ = message;
  KeyboardPressEscape();
}

// The show's own clean-up has run; the DOS drive is removed once more in
// case a failure path skipped it.
int CaptureHost::Finish(int status) {
  finished_ = true;
  DosDriveRemove();
  if (progress_ != nullptr) progress_->Clear();
  std::string error = failure_;
  if (error.empty() && status != 0) error = "the show ended with status " + std::to_string(status);
  if (error.empty() && firstSlot_ == UINT64_MAX) {
    error = "the show ended at " + FormatShowTime(Now()) + ", before the scene " +
            kShowSceneNames[options_.start.scene] + " began";
  } else if (error.empty() && statistics_.frames == 0 && options_.start.kind == SeekKind::kTime) {
    error = "the show ended at " + FormatShowTime(Now()) + ", before the start " +
            FormatShowTime(options_.start.nanoseconds);
  }
  // The sheet is written before the video is put in place, so that neither
  // appears when the other fails.
  const bool withSheet = sheet_ != nullptr && !options_.contactSheet.empty();
  if (error.empty() && withSheet) sheet_->Write(&error);
  if (output_ != nullptr) {
    if (!error.empty()) {
      output_->Abort();
    } else if (!output_->Finish(&error) && output_->InterruptingSignal() != 0) {
      if (withSheet) sheet_->Abandon();
      Host::ExitBySignal(output_->InterruptingSignal());
    }
  }
  if (error.empty()) {
    // A signal during the last steps still ends the run as the signal does.
    int signalNumber = TakePendingSignal();
    if (signalNumber != 0) {
      if (withSheet) sheet_->Abandon();
      if (output_ != nullptr) output_->Abort();
      Host::ExitBySignal(signalNumber);
    }
  }
  if (error.empty() && withSheet) sheet_->Publish(&error);
  if (!error.empty()) {
    if (withSheet) sheet_->Abandon();
    std::fprintf(stderr, "oxlin-capture: %s\n", error.c_str());
    return status != 0 ? status : 1;
  }
  // Repeats mean something at the show's own 50 fps only (at 60 and 70 fps
  // most pictures are recorded more than once). Pictures shorter than a
  // frame (a scene drawing into video memory before its retrace wait) are
  // not worth a word.
  char pictures[160] = "";
  if (options_.fps == 50) {
    std::snprintf(pictures, sizeof pictures, "; %llu frames repeat the one before, %llu pictures lost",
                  static_cast<unsigned long long>(statistics_.repeated),
                  static_cast<unsigned long long>(statistics_.lost));
  } else {
    std::snprintf(pictures, sizeof pictures, "; %llu pictures lost",
                  static_cast<unsigned long long>(statistics_.lost));
  }
  char from[80] = "";
  if (options_.start.kind != SeekKind::kNone) {
    std::snprintf(from, sizeof from, " from %s (frame %llu)", FormatShowTime(recordingStart_).c_str(),
                  static_cast<unsigned long long>(firstSlot_));
  }
  const uint64_t recorded = Now() > recordingStart_ ? Now() - recordingStart_ : 0;
  const uint64_t length = stopTime_ != UINT64_MAX ? std::min(recorded, options_.duration) : recorded;
  std::fprintf(stderr,
               "oxlin-capture: recorded %s of the show%s: %llu frames at %d fps (%dx%d), %llu audio "
               "frames at %d Hz%s; %.1fx real time\n",
               FormatShowTime(length).c_str(), from, static_cast<unsigned long long>(statistics_.frames),
               options_.fps, width_, height_,
               static_cast<unsigned long long>(statistics_.audioFrames), options_.audioRate, pictures,
               progress_ != nullptr ? progress_->Speed(Now()) : 0.0);
  return 0;
}

// Completes or removes the outputs, then exits with their status.
void CaptureHost::ExitProcess(int status) { std::exit(Finish(status)); }

// Removes the outputs and drive C, then dies of the signal.
void CaptureHost::ExitBySignal(int signalNumber) {
  finished_ = true;
  DosDriveRemove();
  if (progress_ != nullptr) progress_->Clear();
  if (output_ != nullptr) output_->Abort();
  if (sheet_ != nullptr) sheet_->Abandon();
  Host::ExitBySignal(signalNumber);
}
