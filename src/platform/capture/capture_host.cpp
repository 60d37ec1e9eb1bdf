// The capture host: virtual time, sampled frames, mixed audio.
#include "platform/capture/capture_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/keyboard_controller.h"
#include "platform/vga.h"
#include "platform/vga_picture.h"

namespace {

CaptureHost* hostForExit = nullptr;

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
      slots_(options.fps),
      stopTime_(options.seconds > 0.0
                    ? static_cast<uint64_t>(std::llround(options.seconds * 1e9))
                    : UINT64_MAX) {
  frame_.resize(3 * static_cast<size_t>(width_) * static_cast<size_t>(height_));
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
  DosDriveRemove();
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
  if (progress_ != nullptr) progress_->Update(to, SceneName());
}

void CaptureHost::FrameBoundary() {
  slots_.FrameBoundary(Now(), [this](uint64_t slot) { TakeFrame(slot); });
}

// A changed display at `time` is a new picture; the one it replaces was
// either recorded, or on the screen too briefly to meet a sampling instant,
// or (never, if the instants are right) lost.
void CaptureHost::NotePicture(uint64_t time) {
  if (VgaGeneration == pictureGeneration_) return;
  if (!pictureRecorded_ && pictureShown_) {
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
  const uint64_t showTime = FrameSlotTime(slot, options_.fps);
  if (showTime > stopTime_) return;
  NotePicture(Now());
  if (pictureRecorded_) ++statistics_.repeated;
  pictureRecorded_ = true;
  ++statistics_.frames;

  static uint32_t scanLines[kVgaScanLines * kVgaColumns];
  VgaRenderScanLines(Vga, scanLines);
  if (output_ != nullptr) {
    VgaRenderFrame(Vga, width_, height_, frame_.data(), scanLines);
    if (failure_.empty() && !output_->WriteFrame(frame_.data())) Fail(output_->Error());
  }
  if (sheet_ != nullptr && showTime >= nextSheetTime_) {
    VgaRenderFrame(Vga, kSheetPictureWidth, kSheetPictureHeight, thumbnail_.data(), scanLines);
    sheet_->Add(thumbnail_.data(), FormatShowTime(showTime) + " " + SceneName());
    nextSheetTime_ += kContactSheetInterval;
  }
}

// Audio arrives per tick on this thread (the virtual clock raises the ticks);
// mono is widened to the outputs' stereo.
void CaptureHost::WriteAudio(const int16_t* samples, int frames, int channels) {
  if (stopTime_ != UINT64_MAX) {
    // Exactly the stop time's worth: no audio past it.
    const uint64_t limit = stopTime_ / 1000 * static_cast<uint64_t>(options_.audioRate) / 1'000'000;
    const uint64_t room = limit > statistics_.audioFrames ? limit - statistics_.audioFrames : 0;
    if (static_cast<uint64_t>(frames) > room) frames = static_cast<int>(room);
    if (frames == 0) return;
  }
  statistics_.audioFrames += static_cast<uint64_t>(frames);
  if (output_ == nullptr || !failure_.empty()) return;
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
  if (output_ != nullptr) {
    if (!error.empty()) {
      output_->Abort();
    } else {
      output_->Finish(&error);  // leaves the reason in `error` when it fails
    }
  }
  if (error.empty() && sheet_ != nullptr && !options_.contactSheet.empty()) {
    sheet_->Write(options_.contactSheet, &error);
  }
  if (!error.empty()) {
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
  std::fprintf(stderr,
               "oxlin-capture: recorded %s of the show: %llu frames at %d fps (%dx%d), %llu audio "
               "frames at %d Hz%s; %.1fx real time\n",
               FormatShowTime(Now()).c_str(), static_cast<unsigned long long>(statistics_.frames),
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
  Host::ExitBySignal(signalNumber);
}
