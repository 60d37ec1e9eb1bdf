// Screen output on the emulated VGA.
#include "shell/screen_output.h"

#include <cstring>

#include "platform/bios_video.h"
#include "platform/io_ports.h"
#include "platform/vga.h"

// Sets a BIOS video mode (its low byte).
void SetVideoMode(uint16_t mode) { BiosSetVideoMode(static_cast<uint8_t>(mode & 0xFF)); }

// Zeroes (length div 4) 4-byte words from the start; the last length mod 4
// bytes of the range keep their values.
void ClearBuffer(uint8_t* buffer, uint16_t length) {
  size_t words = length / 4u;
  std::memset(buffer, 0, words * 4);
  if (buffer >= VideoMemory() && buffer < VideoMemory() + sizeof Vga.memory) VgaTouch();
}

// DAC index 0, then the 768 bytes in order: exactly what 768 writes to the
// DAC data port do, as one block instead of 768 port decodes.
void UploadPalette(const uint8_t* palette) {
  OutPort(0x3C8, 0);
  VgaWriteDacDataBlock(palette, 768);
}

// Rows 3-196 of the image to the same rows of the screen.
void PresentLetterbox(const uint8_t* image) {
  std::memcpy(VideoMemory() + 960, image + 960, 62080);
  VgaTouch();
}

// 64000 bytes from source to destination.
void CopyImage(const uint8_t* source, uint8_t* destination) {
  std::memcpy(destination, source, 64000);
  if (destination >= VideoMemory() && destination < VideoMemory() + sizeof Vga.memory) VgaTouch();
}

// Waits out a running retrace, then waits for the next one to begin.
void WaitRetrace() {
  while ((InPort(0x3DA) & 0x08) != 0) {
  }
  while ((InPort(0x3DA) & 0x08) == 0) {
  }
}

// CRTC register 9: bits 4-7 kept, bits 0-3 = n - 1.
void SetScanLineRepeat(uint16_t n) {
  OutPort(0x3D4, 9);
  uint8_t value = InPort(0x3D5);
  value = static_cast<uint8_t>((value & 0xF0) | ((n - 1u) & 0x0F));
  OutPort(0x3D5, value);
}

// Negative horizontal and vertical sync: the monitor sizes the picture for
// 480 lines.
void SetSyncPolarity() { OutPort(0x3C2, 0xE3); }
