// Set-defaults and the preset options.
#include "sound/sound_settings.h"

#include "platform/host.h"
#include "sound/sound_system.h"

namespace {
SoundOptions activeOptions;
SoundOptions automaticOptions;
SoundOptions presetOptions;
bool preset = false;
SoundOptions playerOptions;
bool playerChoice = false;
bool playerShowsScreen = true;
SoundChoiceConfirmed playerConfirmed = nullptr;
std::string noDeviceReason;
}  // namespace

SoundOptions& ActiveSoundOptions() { return activeOptions; }
SoundOptions& AutomaticSoundOptions() { return automaticOptions; }
bool SoundOptionsPreset() { return preset; }
bool SoundScreenWanted() { return !preset && (!playerChoice || playerShowsScreen); }
std::string& SoundNoDeviceReason() { return noDeviceReason; }

void SoundNoteConfirmedChoice(const SoundOptions& options) {
  if (playerChoice && playerConfirmed != nullptr) playerConfirmed(options);
}

void SoundSetPlayerChoice(const SoundOptions& automatic, bool showScreen, SoundChoiceConfirmed confirmed) {
  playerOptions = automatic;
  playerChoice = true;
  playerShowsScreen = showScreen;
  playerConfirmed = confirmed;
}

// Keeps `options` for set-defaults.
void SoundPresetOptions(const SoundOptions& options) {
  presetOptions = options;
  preset = true;
}

void SoundClearPresetOptions() {
  preset = false;
  playerChoice = false;
}

// The automatic choice: the system's default audio device at 48 kHz,
// stereo, band-limited, 60 % separation, or what a player passed. On a host that drives the timer
// itself (a virtual clock) no device can follow it, so there it is no sound.
void SoundSetDefaults() {
  if (preset) {
    automaticOptions = presetOptions;
  } else {
    automaticOptions = playerChoice ? playerOptions : SoundOptions{};
    if (CurrentHost().DrivesTimerTicks()) automaticOptions.output = SoundOutputKind::kNoSound;
  }
  activeOptions = automaticOptions;
  noDeviceReason.clear();
}
