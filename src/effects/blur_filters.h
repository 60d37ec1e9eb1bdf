// The in-place smoothing filters. Each is one pass in descending offset order
// over the current contents of a 65536-byte buffer, offsets wrapping modulo
// 65536: a pixel sees its right and lower neighbours already filtered and its
// left and upper ones not yet.
//
//   BlurBytes320(Texture256, 64320);  // once, after BuildBackdrop
//   BlurScreenWords();                // every frame of the title scenes
//   FireBlur();                       // every frame of the rings
#pragma once

#include <cstdint>

// For o = last down to 1: byte o = floor mean of bytes o +- 1 and o +- stride.
void BlurBytes(uint8_t* buffer, uint16_t last, uint16_t stride);

// BlurBytes with the stride of a 320-wide image.
void BlurBytes320(uint8_t* buffer, uint16_t last);

// Pair filter on ScreenBuffer, o = 64320 down to 2 in steps of 2: pixels o and
// o + 1 become a quarter of the byte-wise sum of the four neighbour words, read
// once for both. Exact while every pixel is below 64 (no carry between bytes).
void BlurScreenWords();

// The same pair filter on Texture256 for o = 64000 down to 2, each new byte
// then lowered by 2 unless it is 0 or 1.
void FireBlur();
