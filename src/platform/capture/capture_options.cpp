// Parsing the capture tool's command line.
#include "platform/capture/capture_options.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// A whole number in [low, high], nothing else in the text.
bool ParseInteger(const char* text, long low, long high, long* value) {
  // A null text is how the caller's value lookup reports a missing argument, so an option at the
  // very end of the line fails here like a bad number.
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so a value left by an
  // earlier call would make a good number fail.
  errno = 0;
  long parsed = std::strtol(text, &end, 10);
  // strtol stops at the first character it cannot use: "70fps" parses as 70 with end at the "f"
  // and is refused. On failure *value is left as it was.
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// Case-insensitive suffix test.
bool EndsWith(const std::string& text, const char* suffix) {
  size_t length = std::strlen(suffix);
  // The strict comparison keeps the subtraction below from wrapping around, and it refuses a name
  // that is nothing but the suffix, such as ".mp4".
  return text.size() > length &&
         strcasecmp(text.c_str() + text.size() - length, suffix) == 0;
}

// What OUT names: a directory (trailing slash or existing), or a video file.
CaptureFormat FormatOf(const std::string& output) {
  struct stat info;
  // The slash is tested before stat because the directory need not exist yet.
  if (!output.empty() && output.back() == '/') return CaptureFormat::kFrameDirectory;
  // This comes before the suffix tests, so an existing directory called "clip.mp4" receives frames
  // and is not taken for a video file.
  if (stat(output.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return CaptureFormat::kFrameDirectory;
  }
  if (EndsWith(output, ".mp4")) return CaptureFormat::kMp4;
  if (EndsWith(output, ".mkv")) return CaptureFormat::kMkv;
  if (EndsWith(output, ".webm")) return CaptureFormat::kWebm;
  // kNone is the answer for an unknown ending; ParseCaptureArguments turns it into an error.
  return CaptureFormat::kNone;
}

}  // namespace

// The text for --help.
const char* CaptureUsage() {
  // The ranges and defaults in this text repeat the literals in ParseCaptureArguments and the
  // initial values in CaptureOptions, so a change to one has to be made in the others.
  return "usage: oxlin-capture [options] OUT\n"
         "Records the show on a virtual clock, frame-exact and repeatable. On 8 cores\n"
         "with the default 8 threads, PNG frames and mp4 or mkv at scales 1 and 2 take\n"
         "well under a minute; larger scales take longer, webm (VP9) several minutes.\n"
         "  OUT.mp4, OUT.mkv, OUT.webm  a video file, encoded by ffmpeg\n"
         "  OUT/ or an existing directory  PNG frames (frame-00000.png ...) and audio.wav\n"
         "options:\n"
         "  --fps 50|60|70        video frames per second (default 50, the show's pace)\n"
         "  --scale N             frames of N x (320x240) pixels, N = 1-8 (default 2)\n"
         "  --audio-rate HZ       audio sample rate, 8000-96000 (default 48000)\n"
         "  --start TIME|SCENE    begin at a time of the show (seconds, or m:ss) or at\n"
         "                        the first frame of a scene (oxlin, horblin, tamrik,\n"
         "                        vase, tunnel, mask, sphere); the show runs unrecorded\n"
         "                        up to there, so the rest equals a whole run\n"
         "  --seconds S           record S seconds (digits, an optional fraction)\n"
         "  --threads N           PNG and video encoder threads, 1-64 (default 8; the\n"
         "                        same N gives the same file on any machine)\n"
         "  --contact-sheet PNG   also a sheet of labelled frames, one every 5 s;\n"
         "                        OUT may then be left out\n"
         "  --version             the program's version\n"
         "  --help                this text\n";
}

// Options may come before or after OUT; each value is the next argument.
bool ParseCaptureArguments(int argc, const char* const* argv, CaptureOptions* options,
                           std::string* error) {
  *options = CaptureOptions{};
  // Values are stored as they are met, so a repeated option keeps its last value: "--scale 2
  // --scale 4" gives 4. Only a second OUT is refused. After a failure *options still holds what
  // was read before it.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // Advancing i through the reference consumes the value, so the loop does not meet it again as
    // OUT. The next argument is taken whatever it looks like: "--scale --fps" hands "--fps" to
    // ParseInteger, which refuses it.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    long number = 0;
    // Returning at once leaves the rest of the line unchecked and needs no OUT, but an error
    // earlier on the line is still reported first.
    if (argument == "--help" || argument == "-h") {
      options->help = true;
      return true;
    } else if (argument == "--version") {
      options->version = true;
      return true;
    } else if (argument == "--fps") {
      const char* text = value();
      // The range alone would let 55 through, hence the comparison with the three rates.
      if (!ParseInteger(text, 50, 70, &number) || (number != 50 && number != 60 && number != 70)) {
        *error = "--fps takes 50, 60 or 70";
        return false;
      }
      options->fps = static_cast<int>(number);
    } else if (argument == "--scale") {
      if (!ParseInteger(value(), 1, 8, &number)) {
        *error = "--scale takes a whole number from 1 to 8";
        return false;
      }
      options->scale = static_cast<int>(number);
    } else if (argument == "--audio-rate") {
      if (!ParseInteger(value(), 8000, 96000, &number)) {
        *error = "--audio-rate takes a rate in Hz from 8000 to 96000";
        return false;
      }
      options->audioRate = static_cast<int>(number);
    } else if (argument == "--seconds") {
      const char* text = value();
      // A duration of 0 stands for recording to the end of the show, so an explicit zero must be
      // refused or it would silently mean the whole run.
      if (text == nullptr || !ParseDecimalSeconds(text, &options->duration) ||
          options->duration == 0) {
        *error = "--seconds takes a positive number of seconds, such as 12 or 2.5 (see --help)";
        return false;
      }
    } else if (argument == "--start") {
      const char* text = value();
      std::string reason;
      // With no text ParseSeekTarget is not called and reason stays empty, which is why the
      // message below tests text again.
      if (text == nullptr || !ParseSeekTarget(text, &options->start, &reason)) {
        *error = "--start: " + (text == nullptr ? std::string("needs a time or a scene") : reason);
        return false;
      }
    } else if (argument == "--threads") {
      if (!ParseInteger(value(), 1, 64, &number)) {
        *error = "--threads takes a whole number from 1 to 64";
        return false;
      }
      options->threads = static_cast<int>(number);
    } else if (argument == "--contact-sheet") {
      const char* path = value();
      // An empty name would look the same as no contact sheet in the check after the loop.
      if (path == nullptr || *path == '\0') {
        *error = "--contact-sheet takes the name of a PNG file";
        return false;
      }
      options->contactSheet = path;
    } else if (argument.size() > 1 && argument[0] == '-') {
      *error = "unknown option " + argument + " (see --help)";
      return false;
    } else if (!options->output.empty()) {
      *error = "only one OUT may be given (see --help)";
      return false;
    } else {
      // A lone "-" also arrives here, since the option test above wants more than one character.
      options->output = argument;
    }
  }
  // This waits until all arguments are read, because --contact-sheet may follow on the line. When
  // it succeeds without OUT, format stays kNone, so kNone after a true result means that only the
  // sheet is wanted.
  if (options->output.empty()) {
    if (options->contactSheet.empty()) {
      *error = "no OUT given (see --help)";
      return false;
    }
    return true;
  }
  // FormatOf looks at the file system, so the same OUT can give another format once a directory of
  // that name exists.
  options->format = FormatOf(options->output);
  if (options->format == CaptureFormat::kNone) {
    *error = "OUT must end in .mp4, .mkv or .webm, or name a directory (end it with /)";
    return false;
  }
  return true;
}
