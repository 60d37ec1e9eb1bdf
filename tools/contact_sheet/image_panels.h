// Usage: DrawLevels(sheet, x, y, UnpackLevels(picture), 3, 1);
//        DrawBackdrop(sheet, x, y, picture, 2, RedVioletEntry);
//
// Panels of the 4-bit images: enlarged with a grey ramp (optionally tiled,
// to show that an image repeats without seams), and the 320 x 200 backdrop
// that the scenes stretch from the picture's top 100 rows, in a scene's
// palette.
#pragma once

#include "image_levels.h"
#include "rgb_canvas.h"

// A palette entry as 8-bit RGB, from the 6-bit components the scenes use.
using PaletteFunction = Rgb (*)(int entry);

// Picture entries 0-63 of the third scene: red i, blue i / 2.
Rgb RedVioletEntry(int entry);
// Picture entries 0-63 of the mask scene: red i / 2, blue i.
Rgb BlueVioletEntry(int entry);

// The image `tiles` x `tiles` times, each pixel `scale` x `scale`, grey 0-15.
void DrawLevels(RgbCanvas& canvas, int x, int y, const ImageLevels& levels, int scale, int tiles);

// The backdrop: each of the first 100 source rows twice, each source byte
// as five pixels a, a, (a + b) / 2, b, b with a and b the nibbles times 4,
// each pixel `scale` x `scale`.
void DrawBackdrop(RgbCanvas& canvas, int x, int y, const unsigned char* packed, int scale, PaletteFunction palette);
