// The capture host: virtual time, sampled frames, mixed audio.
#include "platform/capture/capture_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/keyboard_controller.h"
#include "platform/vga.h"
#include "platform/vga_picture.h"
#include "shell/program_sequence.h"

CaptureHost::CaptureHost(const CaptureOptions& options, CaptureOutput* output,
                         ContactSheet* sheet, ProgressLine* progress)
    : options_(options),
      output_(output),
      sheet_(sheet),
      progress_(progress),
      width_(CaptureFrameWidth(options)),
      height_(CaptureFrameHeight(options)),
      stopTime_(options.seconds > 0.0
                    ? static_cast<uint64_t>(std::llround(options.seconds * 1e9))
                    : UINT64_MAX) {
  frame_.resize(3 * static_cast<size_t>(width_) * static_cast<size_t>(height_));
  thumbnail_.resize(3 * kSheetPictureWidth * kSheetPictureHeight);
}

// Samples every instant in [from, to): the display holds still meanwhile.
void CaptureHost::OnTimePassing(uint64_t from, uint64_t to) {
  for (uint64_t instant = CaptureSampleInstant(nextFrame_, options_.fps);
       instant >= from && instant < to; instant = CaptureSampleInstant(nextFrame_, options_.fps)) {
    Sample(instant);
    ++nextFrame_;
  }
  if (!stopRequested_ && to >= stopTime_) {
    stopRequested_ = true;
    KeyboardPressEscape();
  }
  if (progress_ != nullptr) progress_->Update(to, CurrentSceneName);
}

// One video frame of the display as it is now; every few seconds a picture
// for the contact sheet too. Frame boundaries since the last sample tell
// whether a presented frame was skipped or shown twice.
void CaptureHost::Sample(uint64_t instant) {
  uint64_t boundaries = boundaries_ - boundariesAtLastSample_;
  boundariesAtLastSample_ = boundaries_;
  if (boundarySeen_) {
    if (boundaries == 0) ++statistics_.doubled;
    if (boundaries > 1) statistics_.dropped += boundaries - 1;
  }
  if (boundaries > 0) boundarySeen_ = true;
  ++statistics_.frames;

  static uint32_t scanLines[kVgaScanLines * kVgaColumns];
  VgaRenderScanLines(Vga, scanLines);
  if (output_ != nullptr) {
    VgaRenderFrame(Vga, width_, height_, frame_.data(), scanLines);
    if (failure_.empty() && !output_->WriteFrame(frame_.data())) Fail(output_->Error());
  }
  if (sheet_ != nullptr && instant + 1 >= nextSheetTime_) {
    VgaRenderFrame(Vga, kSheetPictureWidth, kSheetPictureHeight, thumbnail_.data(), scanLines);
    sheet_->Add(thumbnail_.data(), FormatShowTime(instant + 1) + " " + CurrentSceneName);
    nextSheetTime_ += kContactSheetInterval;
  }
}

// Audio arrives per tick on this thread (the virtual clock raises the ticks);
// mono is widened to the outputs' stereo.
void CaptureHost::WriteAudio(const int16_t* samples, int frames, int channels) {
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

void CaptureHost::Fail(const std::string& message) {
  if (!failure_.empty()) return;
  failure_ = message;
  KeyboardPressEscape();
}

// The show's own clean-up has run; the DOS drive is removed once more in
// case a failure path skipped it.
int CaptureHost::Finish(int status) {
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
  // Doubled and dropped frames mean something at the show's own 50 fps only.
  char pacing[96] = "";
  if (options_.fps == 50) {
    std::snprintf(pacing, sizeof pacing, "; %llu frames doubled, %llu dropped",
                  static_cast<unsigned long long>(statistics_.doubled),
                  static_cast<unsigned long long>(statistics_.dropped));
  }
  std::fprintf(stderr,
               "oxlin-capture: recorded %s of the show: %llu frames at %d fps (%dx%d), %llu audio "
               "frames at %d Hz%s; %.1fx real time\n",
               FormatShowTime(Now()).c_str(), static_cast<unsigned long long>(statistics_.frames),
               options_.fps, width_, height_,
               static_cast<unsigned long long>(statistics_.audioFrames), options_.audioRate, pacing,
               progress_ != nullptr ? progress_->Speed(Now()) : 0.0);
  return 0;
}

void CaptureHost::ExitProcess(int status) { std::exit(Finish(status)); }

void CaptureHost::ExitBySignal(int signalNumber) {
  DosDriveRemove();
  if (progress_ != nullptr) progress_->Clear();
  if (output_ != nullptr) output_->Abort();
  Host::ExitBySignal(signalNumber);
}
