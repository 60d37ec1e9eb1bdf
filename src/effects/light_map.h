// A circular light spot in a 128-wide map: brightest (base + span) in the
// centre pixel (64, 64), falling linearly to the base at the outer radius, on
// a zero background. Drawn as circle outlines of growing radius, each in one
// value, every outline overwriting the inner ones where they touch.
//
//   BuildLightMap(Texture128, 31, 31, 64);   // a disc of 64-94, columns 34-94
#pragma once

#include <cstdint>

// Clears bytes 0-31999 of target and draws the disc; only pixels in rows and
// columns 0-127 are written, whatever the radius. target: at least 32000 bytes.
void BuildLightMap(uint8_t* target, uint8_t radius, uint8_t span, uint8_t base);
