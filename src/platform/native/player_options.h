// What the `oxlin` command line asks for, read strictly: every option is
// checked (whole decimal numbers only, ranges and words from a fixed list)
// before anything is opened, so a typo ends the program with one line and
// status 2 instead of a show with surprising settings.
//
//   PlayerOptions options;
//   std::string error;
//   if (!ParsePlayerArguments(argc, argv, &options, &error)) { print(error); return 2; }
//   ApplySoundOverrides(options.sound, &soundOptions);
//
// The options live in one table (player_options.cpp): a new one is one row.
#pragma once

#include <optional>
#include <string>

#include "platform/native/window_layout.h"
#include "platform/show_seek.h"
#include "sound/sound_options.h"

// Sound settings given on the command line; each one overrides the saved or
// automatic choice.
struct SoundOverrides {
  bool noSound = false;
  std::optional<std::string> device;  // "" names the default device
  std::optional<int> mixRate;
  std::optional<bool> stereo;
  std::optional<SoundInterpolation> interpolation;
  std::optional<int> separationPercent;
};

struct PlayerOptions {
  bool help = false;
  bool version = false;
  bool fullscreen = false;
  int windowWidth = 0;  // 0: a size chosen from the desktop
  int windowHeight = 0;
  PictureScaling scaling = PictureScaling::kSharp;
  bool setup = false;  // the configuration screen even with saved settings
  SeekTarget start;    // where the show starts (from the beginning by default)
  SoundOverrides sound;
};

// Reads argv[1..argc-1]. Values follow their option as the next argument or
// after '=' (--window=800x600). False, with a one-line reason, on anything
// unknown or malformed.
bool ParsePlayerArguments(int argc, const char* const* argv, PlayerOptions* options,
                          std::string* error);

// The one line printed with a command-line error.
const char* PlayerUsageLine();
// The text for --help.
std::string PlayerHelp();

// The overrides written into `options`.
void ApplySoundOverrides(const SoundOverrides& overrides, SoundOptions* options);

