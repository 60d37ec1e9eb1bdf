// A picture with the show's statistics for benchmarks: smooth palette ramps
// under soft shapes and some noise, so that conversion and PNG encoding cost
// what they cost on the show's frames (a flat picture compresses too well).
#pragma once

#include "platform/vga.h"

// Mode 13h with a 256-entry ramp palette and a picture in video memory;
// `phase` moves it, as consecutive frames move.
void FillShowLikePicture(int phase);
