// oxlin-capture: records the show without a display, on a virtual clock, to
// a video file (through ffmpeg) or to PNG frames and a WAV file. See
// capture_options.h for the command line.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "oxlin_version.h"
#include "platform/capture/capture_host.h"
#include "platform/capture/capture_options.h"
#include "platform/capture/contact_sheet.h"
#include "platform/capture/ffmpeg_output.h"
#include "platform/capture/frame_directory_output.h"
#include "platform/capture/progress_line.h"
#include "platform/host.h"
#include "shell/program_sequence.h"
#include "sound/sound_options.h"

namespace {

// One line on stderr; the status for a refused command line or output.
int Fail(const std::string& message) {
  std::fprintf(stderr, "oxlin-capture: %s\n", message.c_str());
  return 2;
}

}  // namespace

// Command line, outputs, capture host, preset sound options, then the show.
int main(int argc, char** argv) {
  InstallTerminationSignalHandlers();  // first: an early signal is kept for the run to act on
  CaptureOptions options;
  std::string error;
  if (!ParseCaptureArguments(argc, argv, &options, &error)) return Fail(error);
  if (options.help) {
    std::fputs(CaptureUsage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("oxlin-capture %s\n", kOxlinVersion);
    return 0;
  }
  // Every output is claimed before the show starts, so that a place that
  // cannot be written is known at once.
  static ContactSheet sheet;
  if (!options.contactSheet.empty() && !sheet.Claim(options.contactSheet, &error)) {
    return Fail(error);
  }
  static std::unique_ptr<CaptureOutput> output;
  if (options.format == CaptureFormat::kFrameDirectory) {
    auto directory = std::make_unique<FrameDirectoryOutput>();
    if (!directory->Start(options.output, CaptureFrameWidth(options), CaptureFrameHeight(options),
                          options.audioRate, options.threads, &error)) {
      sheet.Abandon();
      return Fail(error);
    }
    output = std::move(directory);
  } else if (options.format != CaptureFormat::kNone) {
    auto video = std::make_unique<FfmpegOutput>();
    if (!video->Start(options, &error)) {
      sheet.Abandon();
      return Fail(error);
    }
    output = std::move(video);
  }
  static ProgressLine progress(isatty(STDERR_FILENO) == 1);
  static CaptureHost host(options, output.get(), options.contactSheet.empty() ? nullptr : &sheet,
                          &progress, &CurrentSceneName);
  SetHost(&host);

  SoundOptions sound;
  sound.output = SoundOutputKind::kCapture;
  sound.mixRate = options.audioRate;
  sound.stereo = true;
  sound.captureSink = &host.Audio();
  SoundPresetOptions(sound);

  RunProgram();
}
