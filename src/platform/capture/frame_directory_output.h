// A capture into a directory: frame-00000.png, frame-00001.png, ... and
// audio.wav.
//
// Nothing is written under its final name until the capture is complete:
// frames and sound go into a private hidden directory (mode 0700, made
// exclusively, locked while the run lives). When OUT does not exist (its
// parent must), that directory is made beside it and renamed to OUT at the
// end. When OUT is an existing directory, it is made inside OUT and its files
// are moved over at the end, replacing an earlier capture's files of the same
// names and removing the earlier frames that follow this capture's last. A
// capture that fails or is killed never touches an earlier capture; the
// leftovers of a killed one are removed by the next capture into the same
// place.
//
// Frames are encoded as PNG by `threads` workers at once (1: on the calling
// thread); every file has the same bytes whatever the number. A frame handed
// over as the display is a copy of the display (66 KiB) that the worker
// turns into rows as it encodes them, so the main flow only copies memory
// and no worker holds a whole picture; frames handed over as RGB are held
// to at most kFramePoolBytes together (one at least).
//
//   FrameDirectoryOutput output;
//   if (!output.Start("shots/", 640, 480, 48000, 8, &error)) fail(error);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/capture_output.h"
#include "platform/capture/display_frame.h"
#include "platform/capture/ordered_worker_pool.h"
#include "platform/capture/wav_file.h"

// What the RGB frames waiting for the workers may hold together.
inline constexpr size_t kFramePoolBytes = size_t{256} << 20;

class FrameDirectoryOutput : public CaptureOutput {
 public:
  FrameDirectoryOutput() = default;
  ~FrameDirectoryOutput() override;
  FrameDirectoryOutput(const FrameDirectoryOutput&) = delete;
  FrameDirectoryOutput& operator=(const FrameDirectoryOutput&) = delete;

  bool Start(const std::string& directory, int width, int height, int sampleRate, int threads,
             std::string* error);
  bool WriteFrame(const uint8_t* rgb) override;
  bool TakesDisplay() const override { return true; }
  bool WriteDisplay(const VgaState& vga) override;
  bool WriteAudio(const int16_t* samples, int frames) override;
  bool Finish(std::string* error) override;
  void Abort() override;
  const std::string& Error() const override { return error_; }
  uint64_t Frames() const override { return frames_; }
  int InterruptingSignal() const override { return signal_; }

  // The name of frame `index`.
  static std::string FrameName(uint64_t index);

 private:
  struct Job {
    std::vector<uint8_t> rgb;              // a frame given as RGB
    std::unique_ptr<DisplayCopy> display;  // or, when fromDisplay, the display
    bool fromDisplay = false;
    uint64_t index = 0;
  };
  // Encodes and writes one frame into the private directory: `rgb`, or when
  // it is null the display `frame` was loaded with.
  bool WriteFrameFile(const uint8_t* rgb, DisplayFrame* frame, uint64_t index,
                      std::string* error) const;
  // A worker's frame: the job in `slot`, encoded and written.
  bool EncodeJob(int worker, size_t slot, std::string* error);
  // Takes a failure of the workers as this output's own; false then.
  bool WorkersFine();
  bool Publish(std::string* error);
  void NoteFailure(const std::string& message);

  std::string directory_;   // OUT without trailing slashes
  int placeFd_ = -1;        // where the private directory lives
  int outFd_ = -1;          // OUT, when it existed
  int privateFd_ = -1;
  std::string privateName_;
  std::string outName_;     // OUT's last part, when it did not exist
  unsigned directoryMode_ = 0755;
  int width_ = 0;
  int height_ = 0;
  uint64_t frames_ = 0;
  std::unique_ptr<DisplayFrame> frame_;  // without workers, and its copy
  std::unique_ptr<DisplayCopy> copy_;
  bool failed_ = false;
  int signal_ = 0;
  std::string error_;
  WavFile wav_;

  // With workers: one job per slot of the pool's ring, one frame per worker.
  std::vector<Job> jobs_;
  std::vector<std::unique_ptr<DisplayFrame>> workerFrames_;
  OrderedWorkerPool pool_;
};
