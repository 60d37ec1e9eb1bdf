// What the program sequence keeps of the sound system for the whole run.
#pragma once

#include "sound/sound_system.h"

extern ModuleHandle* ShowModule;   // from the load; for play, stop and free
extern SoundDevice* ShowDevice;    // chosen by the sound system; for play preparation and volume
extern ModulePlayer* ShowPlayer;   // plays the module; for the status query
// Filled in by every status query. A query that fails leaves it as it is,
// which lets a test point it at a record of its own.
extern PlayerStatus* MusicStatus;
