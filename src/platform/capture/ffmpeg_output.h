// A capture into a video file, encoded by ffmpeg. ffmpeg is started directly
// (fork and exec with an argument list, never through a shell) with raw
// YUV 4:2:0 frames (BT.709, limited range; see display_frame.h) on one pipe
// (its fd 3) and raw 16-bit stereo audio on another (fd 4), so that it only
// encodes. The frames are made from copies of the display by `--threads`
// converter threads (1: on the calling thread) and sent in order.
// It writes into a hidden file beside OUT that the capture created
// exclusively and hands over as a descriptor (its fd 5, named /dev/fd/5, a
// seekable file as mp4 and mkv need for their index); the file is renamed to
// OUT only when ffmpeg has finished without error.
//
//   .mp4   H.264 (yuv420p, BT.709) and AAC
//   .mkv   H.264 (yuv420p, BT.709) and FLAC
//   .webm  VP9 and Opus
// Encoding uses a fixed number of threads (--threads, never the machine's
// core count) and ffmpeg's bit-exact flags, so the same capture with the
// same options gives the same file on any machine. Start makes the process ignore SIGPIPE: an
// encoder that dies shows up as a failed write.
//
//   FfmpegOutput output;
//   if (!output.Start(options, &error)) fail(error);
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/capture_options.h"
#include "platform/capture/capture_output.h"
#include "platform/capture/display_frame.h"
#include "platform/capture/ordered_worker_pool.h"
#include "platform/capture/output_claim.h"

class FfmpegOutput : public CaptureOutput {
 public:
  FfmpegOutput() = default;
  ~FfmpegOutput() override;
  FfmpegOutput(const FfmpegOutput&) = delete;
  FfmpegOutput& operator=(const FfmpegOutput&) = delete;

  // Finds ffmpeg, claims the temporary file and starts the encoder.
  bool Start(const CaptureOptions& options, std::string* error);
  bool WriteFrame(const uint8_t* rgb) override;
  bool TakesDisplay() const override { return true; }
  bool WriteDisplay(const VgaState& vga) override;
  bool WriteAudio(const int16_t* samples, int frames) override;
  bool Finish(std::string* error) override;
  void Abort() override;
  const std::string& Error() const override { return error_; }
  uint64_t Frames() const override { return frames_; }
  int InterruptingSignal() const override { return signal_; }

 private:
  struct Stream {
    int fd = -1;
    std::vector<uint8_t> pending;
    size_t written = 0;  // bytes of `pending` already sent
  };
  // A frame on its way: the display, then its YUV picture.
  struct Conversion {
    DisplayCopy display;
    std::vector<uint8_t> yuv;
  };
  // A converter's frame: the YUV picture of the display in `slot`.
  bool Convert(int converter, size_t slot);
  // Sends a converted frame (the pool hands them over in order).
  bool SendConverted(size_t slot);
  bool Queue(Stream& stream, const void* data, size_t length);
  // Sends pending data until no stream holds more than `limit` bytes.
  bool Drain(size_t limit);
  void CloseStreams();
  // Waits for ffmpeg's end (its wait status); false when a termination
  // signal came first.
  bool Reap(int* status);
  std::string DescribeStop(int writeErrno);

  Stream video_;
  Stream audio_;
  pid_t child_ = -1;
  std::string output_;
  ClaimedFile file_;
  bool finishing_ = false;
  int signal_ = 0;
  size_t frameBytes_ = 0;  // of a YUV frame
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> yuv_;  // a frame converted on the calling thread
  std::unique_ptr<DisplayFrame> frame_;
  std::unique_ptr<DisplayCopy> copy_;

  uint64_t frames_ = 0;
  bool failed_ = false;
  std::string error_;
  // With converters: one frame per slot of the pool's ring, one converting
  // frame per converter.
  std::vector<std::unique_ptr<Conversion>> ring_;
  std::vector<std::unique_ptr<DisplayFrame>> converterFrames_;
  OrderedWorkerPool pool_;
};

// The path of the program `name` on $PATH, or "" when there is none.
std::string FindOnPath(const char* name);

// The name ffmpeg is given for its output: the inherited descriptor.
std::string FfmpegOutputName();

// ffmpeg's arguments (without the program name) for a capture.
std::vector<std::string> FfmpegArguments(const CaptureOptions& options,
                                         const std::string& outputPath);
