// Proportional text in the show's font (FontBitmap: 256 x 41 bytes, values
// 0-6, 0 transparent; glyph columns from GlyphStartTable). Text is a
// length-prefixed string: text[0] is the number of characters that follow.
// Capitals A-Z and the space (15 pixels wide) are drawn; any other character
// is skipped without moving on. There is no clipping: a text that runs past
// column 319 continues at the left edge one row further down.
//
//   DrawTextGlow(Texture128, kTexture128Bytes, gx, gy, greeting);  // half height, added
//   DrawTextSolid(97, 50, caption);   // full height into ScreenBuffer, entries 145-150
#pragma once

#include <cstdint>

// Adds 16 * (font value) onto a 320-wide image, 21 rows high (the even font
// rows). Offsets wrap modulo 65536 and then within targetBytes (a power of
// two up to 65536; a smaller buffer is never written past its end).
void DrawTextGlow(uint8_t* target, uint32_t targetBytes, int16_t x, int16_t y, const uint8_t* text);

// One glyph of DrawTextGlow with its top-left pixel at offset position.
void DrawGlyphGlow(uint8_t* target, uint32_t targetBytes, uint16_t position, uint8_t c);

// Writes font value + 144 into ScreenBuffer, 41 rows high; transparent pixels
// leave the image as it was.
void DrawTextSolid(int16_t x, int16_t y, const uint8_t* text);

// One glyph of DrawTextSolid with its top-left pixel at offset position.
void DrawGlyphSolid(uint16_t position, uint8_t c);
