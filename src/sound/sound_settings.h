// The sound system's settings for this run, shared by set-defaults, the
// configuration screen and initialise.
//
//   SoundSetDefaults();                   // the automatic choice (or the preset)
//   ActiveSoundOptions().mixRate = 44100; // the configuration screen's changes
#pragma once

#include <string>

#include "sound/sound_options.h"

// What initialise will use.
SoundOptions& ActiveSoundOptions();
// What the sound system chose by itself in set-defaults; Escape on the
// configuration screen goes back to it.
SoundOptions& AutomaticSoundOptions();
// True once SoundPresetOptions was called: no configuration screen.
bool SoundOptionsPreset();
// False when the configuration screen is to be skipped (a preset, or a
// player that has its settings already).
bool SoundScreenWanted();
// The user confirmed `options` on the configuration screen.
void SoundNoteConfirmedChoice(const SoundOptions& options);
// Why no audio device could be found, once the configuration screen's
// search has made "No sound" the automatic choice; "" otherwise.
std::string& SoundNoDeviceReason();
// The mixing rates that the configuration screen offers.
inline constexpr int kSoundMixRates[] = {48000, 44100, 32000, 22050, 16000, 11025};
