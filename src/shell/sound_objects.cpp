// The sound-system objects that the program sequence keeps.
#include "shell/sound_objects.h"

ModuleHandle* ShowModule = nullptr;
SoundDevice* ShowDevice = nullptr;
ModulePlayer* ShowPlayer = nullptr;
PlayerStatus* MusicStatus = nullptr;
