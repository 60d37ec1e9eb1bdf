// Usage: ImageLevels levels = GenerateReliefPicture();
//        PackedImage picture = PackLevels(levels);   // -> packed_picture.bin
//
// The relief picture: smooth rounded cells, pores and tubes like glossy
// organic tissue, lit from the upper left with bright highlights along the
// rims. Its histogram is steered so that the mid-dark surface (level 3) is
// the most common value and the black crevices (level 0) the next.
#pragma once

#include "image_levels.h"

// Builds the 128x128 relief as 4-bit levels, the same on every machine.
ImageLevels GenerateReliefPicture();
