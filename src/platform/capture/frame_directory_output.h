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
// thread); every file has the same bytes whatever the number.
//
//   FrameDirectoryOutput output;
//   if (!output.Start("shots/", 640, 480, 48000, 8, &error)) fail(error);
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/capture_output.h"
#include "platform/capture/wav_file.h"

class FrameDirectoryOutput : public CaptureOutput {
 public:
  FrameDirectoryOutput() = default;
  ~FrameDirectoryOutput() override;
  FrameDirectoryOutput(const FrameDirectoryOutput&) = delete;
  FrameDirectoryOutput& operator=(const FrameDirectoryOutput&) = delete;

  bool Start(const std::string& directory, int width, int height, int sampleRate, int threads,
             std::string* error);
  bool WriteFrame(const uint8_t* rgb) override;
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
    std::vector<uint8_t> rgb;
    uint64_t index = 0;
  };
  // Encodes and writes one frame into the private directory.
  bool WriteFrameFile(const uint8_t* rgb, uint64_t index, std::string* error) const;
  void Work();
  // Lets the workers finish what they have; false after any failure.
  bool WaitForWorkers();
  void StopWorkers();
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
  bool failed_ = false;
  int signal_ = 0;
  std::string error_;
  WavFile wav_;

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable slotFree_;
  std::vector<Job> jobs_;
  std::vector<size_t> freeJobs_;
  std::deque<size_t> queued_;
  size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
