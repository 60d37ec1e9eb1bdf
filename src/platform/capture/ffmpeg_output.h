// A capture into a video file, encoded by ffmpeg. ffmpeg is started directly
// (fork and exec with an argument list, never through a shell) with raw RGB24
// frames on one pipe (its fd 3) and raw 16-bit stereo audio on another (fd 4).
// It writes to a hidden temporary file beside OUT, which is renamed to OUT
// only when ffmpeg has finished without error.
//
//   .mp4   H.264 (yuv420p, BT.709) and AAC
//   .mkv   H.264 (yuv420p, BT.709) and FLAC
//   .webm  VP9 and Opus
// Encoding is single-threaded with ffmpeg's bit-exact flags, so the same
// capture gives the same file. Start makes the process ignore SIGPIPE: an
// encoder that dies shows up as a failed write.
//
//   FfmpegOutput output;
//   if (!output.Start(options, &error)) fail(error);
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/capture/capture_options.h"
#include "platform/capture/capture_output.h"

class FfmpegOutput : public CaptureOutput {
 public:
  FfmpegOutput() = default;
  ~FfmpegOutput() override;
  FfmpegOutput(const FfmpegOutput&) = delete;
  FfmpegOutput& operator=(const FfmpegOutput&) = delete;

  // Finds ffmpeg, claims the temporary file and starts the encoder.
  bool Start(const CaptureOptions& options, std::string* error);
  bool WriteFrame(const uint8_t* rgb) override;
  bool WriteAudio(const int16_t* samples, int frames) override;
  bool Finish(std::string* error) override;
  void Abort() override;
  const std::string& Error() const override { return error_; }
  uint64_t Frames() const override { return frames_; }

 private:
  struct Stream {
    int fd = -1;
    std::vector<uint8_t> pending;
    size_t written = 0;  // bytes of `pending` already sent
  };
  bool Queue(Stream& stream, const void* data, size_t length);
  // Sends pending data until no stream holds more than `limit` bytes.
  bool Drain(size_t limit);
  void CloseStreams();
  // Waits for ffmpeg; its exit status, or -1 when it died of a signal.
  int Reap();

  Stream video_;
  Stream audio_;
  pid_t child_ = -1;
  std::string output_;
  std::string temporary_;
  size_t frameBytes_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
  std::string error_;
};

// The path of the program `name` on $PATH, or "" when there is none.
std::string FindOnPath(const char* name);

// ffmpeg's arguments (without the program name) for a capture.
std::vector<std::string> FfmpegArguments(const CaptureOptions& options,
                                         const std::string& outputPath);
