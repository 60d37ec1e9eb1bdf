// Usage: ImageLevels levels = GenerateCloudTexture();
//        PackedImage texture = PackLevels(levels);   // -> packed_texture.bin
//
// The cloud texture: soft, bright blotches on black, levels 0-13, about 36 %
// of the pixels black. Built from noise that repeats every 128 pixels, so
// the texture tiles without seams in both directions.
#pragma once

#include "image_levels.h"

// Builds the 128x128 cloud texture as 4-bit levels, the same on every machine.
ImageLevels GenerateCloudTexture();
