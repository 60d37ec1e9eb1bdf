// Where SDL is not part of the build (the browser page, whose sound goes
// through the page's own output): no SDL devices to list or open.
#include "sound/sound_output.h"

std::unique_ptr<SoundOutput> MakeSdlSoundOutput(const SoundOptions& options, std::string& whyNot) {
  (void)options;
  whyNot = "no SDL audio in this build";
  return nullptr;
}

std::vector<SdlAudioDevice> ListSdlAudioDevices(std::string& whyNot) {
  whyNot = "no SDL audio in this build";
  return {};
}
