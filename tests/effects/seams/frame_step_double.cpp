// The frame clock's FrameStepDouble for test and benchmark programs built
// while the sound system, which the frame clock links against, is not in the
// tree yet. The effects only read this variable.
#include "shell/frame_clock.h"

uint16_t FrameStepDouble = 0;
