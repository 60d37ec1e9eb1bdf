// The operations that put images on the (emulated) VGA screen.
#pragma once

#include <cstdint>

void SetVideoMode(uint16_t mode);
// Sets the first (length div 4) * 4 bytes to 0.
void ClearBuffer(uint8_t* buffer, uint16_t length);
void UploadPalette(const uint8_t* palette);
// Copies rows 3-196 (bytes 960-63039) of a 320-wide image to video memory.
void PresentLetterbox(const uint8_t* image);
// Copies 64000 bytes.
void CopyImage(const uint8_t* source, uint8_t* destination);
// Returns at the start of the next vertical retrace.
void WaitRetrace();
// n scan lines per pixel row (CRTC register 9, bits 0-3 = n - 1).
void SetScanLineRepeat(uint16_t n);
// Writes 0xE3 to the Miscellaneous Output register.
void SetSyncPolarity();
