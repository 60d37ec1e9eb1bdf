// Set-defaults and the preset options.
#include "sound/sound_settings.h"

#include "platform/host.h"
#include "sound/sound_system.h"

namespace {
SoundOptions activeOptions;
SoundOptions automaticOptions;
SoundOptions presetOptions;
bool preset = false;
}  // namespace

SoundOptions& ActiveSoundOptions() { return activeOptions; }
SoundOptions& AutomaticSoundOptions() { return automaticOptions; }
bool SoundOptionsPreset() { return preset; }

// Keeps `options` for set-defaults.
void SoundPresetOptions(const SoundOptions& options) {
  presetOptions = options;
  preset = true;
}

void SoundClearPresetOptions() { preset = false; }

// The automatic choice: the system's default audio device at 48 kHz,
// stereo, band-limited, 60 % separation. On a host that drives the timer
// itself (a virtual clock) no device can follow it, so there it is no sound.
void SoundSetDefaults() {
  if (preset) {
    automaticOptions = presetOptions;
  } else {
    automaticOptions = SoundOptions{};
    if (CurrentHost().DrivesTimerTicks()) automaticOptions.output = SoundOutputKind::kNoSound;
  }
  activeOptions = automaticOptions;
}
