// Presents ScreenBuffer magnified about a point near the middle of the screen,
// straight into video memory rows 4-195.
//
//   WaitRetrace();
//   DrawZoom(zoom);   // 256: own size, 64: four times, 0: one pixel everywhere
#pragma once

#include <cstdint>

// z: source step per screen pixel in 1/256 of a pixel, meaningful 0-256. The
// horizontal fraction runs on from one row into the next.
void DrawZoom(uint16_t z);
