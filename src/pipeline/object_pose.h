// The pose of the current object, set by the scenes and read by the render
// passes. Angles are in 1024ths of a turn.
#pragma once

#include <cstdint>

extern int16_t AngleA;
extern int16_t AngleB;
extern int16_t AngleC;
extern int16_t CenterX;
extern int16_t CenterY;
extern int16_t Distance;
