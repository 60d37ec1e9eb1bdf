// No-op sound operations for a core built without its sound system yet
// (the scenes pull in the program sequence, which names all of them). A
// status query leaves *statusPointer as it is, so the scripted song rules
// PatternRow.
#include "sound/sound_system.h"

void SoundSetDefaults() {}
bool SoundConfigure() { return false; }
void SoundInitialise() {}
ModuleHandle* SoundLoadModule(const char*) { return nullptr; }
void SoundPlayModule(ModuleHandle*, int) {}
SoundDevice* SoundChosenDevice() { return nullptr; }
ModulePlayer* SoundCurrentPlayer() { return nullptr; }
int SoundDevicePreparePlay(SoundDevice*) { return 0; }
int SoundDeviceSetMasterVolume(SoundDevice*, int) { return 0; }
int PlayerGetStatus(ModulePlayer*, PlayerStatus**) { return 0; }
void SoundStopModule(ModuleHandle*) {}
void SoundFreeModule(ModuleHandle*) {}
void SoundClose() {}
