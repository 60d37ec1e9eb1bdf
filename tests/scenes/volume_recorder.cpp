// The recorder in front of SoundDeviceSetMasterVolume (linked with
// --wrap on the function's mangled name).
#include "volume_recorder.h"

#include "sound/sound_system.h"

std::vector<int> RecordedMasterVolumes;

extern "C" int __real__Z26SoundDeviceSetMasterVolumeP11SoundDevicei(SoundDevice* device, int volume);

// Notes the volume, then lets the sound system do what it does.
extern "C" int __wrap__Z26SoundDeviceSetMasterVolumeP11SoundDevicei(SoundDevice* device, int volume) {
  RecordedMasterVolumes.push_back(volume);
  return __real__Z26SoundDeviceSetMasterVolumeP11SoundDevicei(device, volume);
}
