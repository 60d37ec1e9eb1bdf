// A tiny 5x7 pixel font made here for labels on captured pictures: digits,
// capital letters (small letters are drawn as capitals) and . : - / ( ) _ ?
// Each character advances 6 pixels; unknown characters show as '?'.
//
//   DrawPixelText(rgb, width, height, 4, 4, "1:05.0 TUNNEL", 0xFFFFFF);
#pragma once

#include <cstdint>

// The rows of a character, bit 4 the leftmost pixel.
const uint8_t* PixelGlyph(char character);
// Width in pixels of `text` (6 per character, no gap after the last).
int PixelTextWidth(const char* text);
// Draws `text` into an RGB24 picture with its top-left pixel at (x, y),
// clipped at the picture's edges.
void DrawPixelText(uint8_t* rgb, int width, int height, int x, int y, const char* text,
                   uint32_t colour);
