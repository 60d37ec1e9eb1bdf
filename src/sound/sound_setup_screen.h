// The configuration screen's pieces, apart from the keyboard loop in
// SoundConfigure, so that a test can draw and edit it directly.
//
//   SetupScreen screen = MakeSetupScreen(deviceNames, notice);
//   ApplySetupKey(screen, kTextKeyRight);
//   DrawSetupScreen(screen);
//   StoreSetupChoice(screen, ActiveSoundOptions());
#pragma once

#include <string>
#include <vector>

#include "platform/host.h"
#include "sound/sound_options.h"

enum SetupField { kFieldOutput, kFieldRate, kFieldMode, kFieldInterpolation, kFieldSeparation, kFieldCount };

struct SetupScreen {
  // Outputs offered: the SDL devices (the first "" = the default device),
  // then "No sound" (an empty sdl name with noSound set).
  struct Output {
    std::string label;
    std::string sdlName;
    bool noSound;
  };
  std::vector<Output> outputs;
  int outputIndex = 0;
  int rateIndex = 0;
  bool stereo = true;
  SoundInterpolation interpolation = SoundInterpolation::kBandLimited;
  int separationPercent = 60;
  int field = kFieldOutput;
  std::string notice;  // shown under the boxes (no device found, ...)
};

// The screen for these outputs, showing `options`.
SetupScreen MakeSetupScreen(const std::vector<SetupScreen::Output>& outputs, const SoundOptions& options,
                            const std::string& notice);
// Up and Down move between the fields, Left and Right change the value.
void ApplySetupKey(SetupScreen& screen, TextKey key);
// Draws the whole screen into rows 0-23 of the text page (row 24 is left
// blank for the progress dots) and tells the host.
void DrawSetupScreen(const SetupScreen& screen);
// Writes the screen's choice into `options`.
void StoreSetupChoice(const SetupScreen& screen, SoundOptions& options);
