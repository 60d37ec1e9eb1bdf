// Where a capture's pictures and sound go: a video file through ffmpeg, or a
// directory of PNG frames with a WAV file. Frames are RGB24 of the size the
// output was started with, or, for an output that TakesDisplay, the display
// itself, of which it makes the frame on its own threads. Audio is
// interleaved 16-bit stereo. A write that fails leaves the reason in Error(); Finish completes the output, Abort
// removes whatever it had written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/vga.h"

class CaptureOutput {
 public:
  virtual ~CaptureOutput() = default;
  virtual bool WriteFrame(const uint8_t* rgb) = 0;
  virtual bool TakesDisplay() const { return false; }
  virtual bool WriteDisplay(const VgaState& vga) {
    (void)vga;
    return false;
  }
  virtual bool WriteAudio(const int16_t* samples, int frames) = 0;
  virtual bool Finish(std::string* error) = 0;
  virtual void Abort() = 0;
  virtual const std::string& Error() const = 0;
  // Frames written so far.
  virtual uint64_t Frames() const = 0;
  // The termination signal that arrived while Finish waited (Finish then
  // fails and leaves nothing under the final name); 0 when none did.
  virtual int InterruptingSignal() const { return 0; }
};
