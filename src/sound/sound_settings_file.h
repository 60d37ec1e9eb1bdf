// The sound settings that the user confirmed on the configuration screen,
// kept between runs in a small text file of NAME=VALUE lines:
//
//   # oxlin sound settings (written by the configuration screen)
//   output=device          device | none
//   device=                the SDL device's name, empty for the default one
//   rate=48000             one of the configuration screen's rates
//   mode=stereo            stereo | mono
//   interpolation=band-limited   none | linear | band-limited
//   separation=60          0-100
//
// Every line must be one of these (or a comment or blank); a file with
// anything else, a value out of range or a line missing is malformed and is
// not used at all. Writing is atomic: a temporary file in the same
// directory, flushed to disk, then renamed over the old one.
//
//   std::string path = SoundSettingsPath();              // "" without a home
//   SoundOptions options;
//   switch (LoadSoundSettings(path, &options, &warning)) ...
//   if (!SaveSoundSettings(path, options, &error)) warn(error);
#pragma once

#include <string>

#include "sound/sound_options.h"

// $XDG_CONFIG_HOME/oxlin/sound.conf, or ~/.config/oxlin/sound.conf when that
// is unset or not absolute; "" when there is no home either.
std::string SoundSettingsPath();

// The file's text for `options` (output, device, rate, mode, interpolation,
// separation).
std::string FormatSoundSettings(const SoundOptions& options);
// Reads that text into `options` (only the fields it names); false, with the
// line and what is wrong with it, when it is malformed.
bool ParseSoundSettings(const std::string& text, SoundOptions* options, std::string* error);

enum class SoundSettingsLoad { kLoaded, kMissing, kUnusable };
// kMissing: no file (a first run); kUnusable: unreadable or malformed, with
// a one-line `warning`; `options` is changed only when kLoaded.
SoundSettingsLoad LoadSoundSettings(const std::string& path, SoundOptions* options,
                                    std::string* warning);
// Creates the directories (mode 0700) when needed and replaces the file
// (mode 0600). False, with the reason, on any failure; no temporary file is
// left behind then.
bool SaveSoundSettings(const std::string& path, const SoundOptions& options, std::string* error);
