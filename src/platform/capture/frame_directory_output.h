// A capture into a directory: frame-00000.png, frame-00001.png, ... and
// audio.wav. The directory is made when OUT ends in '/' and does not exist
// (its parent must). The WAV file is written as audio.wav.part and renamed
// when complete; frames left from an earlier, longer capture in the same
// directory are removed at the end. On failure everything this capture wrote
// is removed again, the directory too if it made it.
//
//   FrameDirectoryOutput output;
//   if (!output.Start("shots/", 640, 480, 48000, &error)) fail(error);
#pragma once

#include <string>

#include "platform/capture/capture_output.h"
#include "platform/capture/wav_file.h"

class FrameDirectoryOutput : public CaptureOutput {
 public:
  bool Start(const std::string& directory, int width, int height, int sampleRate,
             std::string* error);
  bool WriteFrame(const uint8_t* rgb) override;
  bool WriteAudio(const int16_t* samples, int frames) override;
  bool Finish(std::string* error) override;
  void Abort() override;
  const std::string& Error() const override { return error_; }
  uint64_t Frames() const override { return frames_; }

  // The path of frame `index` in `directory`.
  static std::string FramePath(const std::string& directory, uint64_t index);

 private:
  std::string directory_;
  int width_ = 0;
  int height_ = 0;
  uint64_t frames_ = 0;
  bool madeDirectory_ = false;
  bool failed_ = false;
  std::string error_;
  WavFile wav_;
};
