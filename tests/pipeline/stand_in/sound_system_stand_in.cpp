// No-op sound operations for a core built without its sound system yet. A
// status query leaves *statusPointer as it is, so tests that point
// MusicStatus at a record of their own control PatternRow.
#include "sound/sound_system.h"

int PlayerGetStatus(ModulePlayer*, PlayerStatus**) { return 0; }
int SoundDeviceSetMasterVolume(SoundDevice*, int) { return 0; }
void SoundStopModule(ModuleHandle*) {}
void SoundFreeModule(ModuleHandle*) {}
void SoundClose() {}
