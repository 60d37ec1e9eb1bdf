// The configuration screen's run: the outputs on offer, then the keys.
#include <string>
#include <vector>

#include "platform/host.h"
#include "sound/sound_output.h"
#include "sound/sound_settings.h"
#include "sound/sound_setup_screen.h"
#include "sound/sound_system.h"

namespace {

// The SDL audio devices, the default one first, and "No sound" last. With
// no device at all the automatic choice becomes no sound, and `notice` says so.
std::vector<SetupScreen::Output> ListOutputs(std::string& notice) {
  std::vector<SetupScreen::Output> outputs;
  std::string whyNot;
  // A virtual clock (tests) has no device that could follow it.
  if (!CurrentHost().DrivesTimerTicks()) {
    for (const SdlAudioDevice& device : ListSdlAudioDevices(whyNot)) {
      outputs.push_back({device.label, device.name, false});
    }
    if (outputs.empty()) notice = "No audio device (" + whyNot + "): the music runs without sound.";
  }
  outputs.push_back({"No sound", "", true});
  if (outputs.size() == 1 && AutomaticSoundOptions().output == SoundOutputKind::kSdl) {
    AutomaticSoundOptions().output = SoundOutputKind::kNoSound;
    ActiveSoundOptions().output = SoundOutputKind::kNoSound;
    SoundNoDeviceReason() = whyNot;
  }
  return outputs;
}

}  // namespace

// The screen, then its keys until Enter or Escape.
bool SoundConfigure() {
  if (!SoundScreenWanted()) return true;
  std::string notice;
  std::vector<SetupScreen::Output> outputs = ListOutputs(notice);
  SetupScreen screen = MakeSetupScreen(outputs, ActiveSoundOptions(), notice);
  DrawSetupScreen(screen);
  Host& host = CurrentHost();
  if (!host.HasInteractiveTerminal()) return false;
  for (;;) {
    TextKey key = host.ReadTextKey(true);
    if (key == kTextKeyEnter) {
      StoreSetupChoice(screen, ActiveSoundOptions());
      // Silence that only came from finding no device is not kept: the next
      // run looks for one again.
      if (SoundNoDeviceReason().empty()) SoundNoteConfirmedChoice(ActiveSoundOptions());
      return true;
    }
    if (key == kTextKeyEscape || key == kTextKeyNone) {
      // Back to what the sound system chose by itself.
      ActiveSoundOptions() = AutomaticSoundOptions();
      DrawSetupScreen(MakeSetupScreen(outputs, ActiveSoundOptions(), notice));
      return false;
    }
    ApplySetupKey(screen, key);
    DrawSetupScreen(screen);
  }
}
