// The BIOS video service's set-mode function (interrupt 10h, AH = 0).
#pragma once

#include <cstdint>

// Sets video mode `mode` (3: 80x25 colour text, 0x13: 320x200x256): clears
// the mode's memory and loads its default palette and registers.
void BiosSetVideoMode(uint8_t mode);
