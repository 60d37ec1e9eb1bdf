// The command line of `oxlin-capture`:
//
//   oxlin-capture [options] OUT
//     OUT.mp4 / OUT.mkv / OUT.webm   a video file, encoded by ffmpeg
//     OUT/ (or an existing directory) PNG frames frame-00000.png ... and audio.wav
//   --fps 50|60|70        video frames per second (50, the show's own pace)
//   --scale N             N x (320x240) pixels per frame, 1-8 (default 2)
//
// Picture shape: a frame is the monitor's 4:3 picture. With the show's sync
// polarity (0xE3, "480 lines") the 400 scan lines take 200N rows between
// black bands of 20N rows, so each pixel of the 320x200 mode is N x N
// (square) and each row of the 80-row mode N x 2.5N; with the mode's own
// 0x63 the 400 lines stretch over all 240N rows.
//   --audio-rate HZ       mixing rate, 8000-96000 (default 48000)
//   --start TIME|SCENE    record from a time of the show or a scene's first frame
//                         (see platform/show_seek.h for the time base)
//   --seconds S           record S seconds (then the show ends through its Escape path)
//   --threads N           encoder threads, 1-64 (default 8, fixed so that reruns
//                         with the same options give the same bytes anywhere)
//   --contact-sheet PNG   also a sheet of labelled frames, one every 5 s (OUT optional)
//
//   CaptureOptions options;
//   std::string error;
//   if (!ParseCaptureArguments(argc, argv, &options, &error)) fail(error);
#pragma once

#include <cstdint>
#include <string>

#include "platform/show_seek.h"

enum class CaptureFormat { kNone, kFrameDirectory, kMp4, kMkv, kWebm };

struct CaptureOptions {
  std::string output;  // empty only with a contact sheet and no OUT
  CaptureFormat format = CaptureFormat::kNone;
  int fps = 50;
  int scale = 2;
  int audioRate = 48000;
  uint64_t duration = 0;  // nanoseconds to record; 0: to the end of the show
  SeekTarget start;       // where recording begins
  int threads = 8;
  std::string contactSheet;
  bool help = false;
  bool version = false;  // --version: print the version and end
};

// False, with a one-line message, for anything it does not understand. An
// OUT that exists as a directory is taken as a frame directory.
bool ParseCaptureArguments(int argc, const char* const* argv, CaptureOptions* options,
                           std::string* error);

// The usage text printed by --help.
const char* CaptureUsage();

// Frame width and height of a capture: 320 x 240 per scale unit.
inline int CaptureFrameWidth(const CaptureOptions& options) { return 320 * options.scale; }
inline int CaptureFrameHeight(const CaptureOptions& options) { return 240 * options.scale; }
