// The scenes' own state: global, like all of the show's state, and valid
// while its scene runs (a scene sets its variables at its set-up). Nothing
// but the scene itself writes them; tests and debugging watch them.
#pragma once

#include <cstdint>

// Title scenes (oxlin, horblin).
extern uint16_t TitleFadeLevel;    // 128 at set-up; 64 full brightness, 0 black
extern uint16_t TitleRockPhase;    // index into SineTable, 0-1023

// Tamrik scene.
extern int16_t TamrikLevel;        // palette brightness: 64 normal, 128 double
extern int16_t TamrikZoom;         // DrawZoom step: 256 1:1, 64 fourfold
extern int16_t TamrikRockPhase;    // index into SineTable, 0-1023

// Vase scene: the particle rings, one record per index.
inline constexpr int kRingCount = 100;
extern int16_t RingX[kRingCount];       // centre column 0-319
extern int16_t RingY[kRingCount];       // centre row 0-199
extern int16_t RingRadius[kRingCount];  // respawned once above 63
extern int16_t RingSpeed[kRingCount];   // growth rate 1-3

// Tunnel scene.
extern uint16_t WindowAngle;       // degrees, 0-360
extern int16_t WindowX;            // window origin in ScreenBuffer, 0-159
extern int16_t WindowY;            // 1-19
extern int16_t WhiteLevel;         // 63 at set-up, falls to 0
extern int16_t TunnelFadeLevel;    // 64 until the final fade; the scene ends below 0
extern uint16_t GreetingCounter;   // greeting beats so far
extern int16_t GreetingX;          // position of the current greeting
extern int16_t GreetingY;
extern bool GreetingBeatSeen;      // set on a beat, cleared in rows 2 and 3 of each four

// Mask scene.
extern int16_t MaskSwingPhase;     // index into CosineTable, 0-1023

// Sphere finale.
extern int16_t SphereFadeLevel;    // 64 full brightness; follows the row in position 27
extern int16_t SphereFlashLevel;   // beat palette level, 32 = equal to the normal one
