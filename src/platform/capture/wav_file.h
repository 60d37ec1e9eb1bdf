// A WAV file of 16-bit stereo PCM written as the samples come: the header's
// sizes are filled in when the file is closed.
//
//   WavFile wav;
//   if (!wav.Open(fd, "audio.wav", 48000, &error)) fail(error);   // fd: a new file
//   wav.Write(samples, frames);          // interleaved left, right
//   if (!wav.Close(&error)) fail(error);
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavFile {
 public:
  WavFile() = default;
  ~WavFile();
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;

  // Takes over `fd` (closed by Close or Abandon, or here on failure); `name`
  // is for messages.
  bool Open(int fd, const std::string& name, int sampleRate, std::string* error);
  // False once a write has failed (the reason comes with Close).
  bool Write(const int16_t* samples, int frames);
  // Completes the header; false with the reason for any failure so far.
  bool Close(std::string* error);
  // Closes without completing (the caller removes the file).
  void Abandon();
  uint64_t FramesWritten() const { return frames_; }

 private:
  FILE* file_ = nullptr;
  std::string path_;
  uint64_t frames_ = 0;
  int sampleRate_ = 0;
  bool failed_ = false;
  int savedErrno_ = 0;
};

// The 44-byte header of a 16-bit stereo PCM WAV file with `frames` frames.
void WavHeader(uint8_t header[44], int sampleRate, uint64_t frames);
