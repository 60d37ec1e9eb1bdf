// The current object's pose.
#include "pipeline/object_pose.h"

int16_t AngleA = 0;
int16_t AngleB = 0;
int16_t AngleC = 0;
int16_t CenterX = 0;
int16_t CenterY = 0;
int16_t Distance = 0;
