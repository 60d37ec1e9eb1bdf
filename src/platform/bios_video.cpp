// The BIOS set-mode service on the emulated adapter.
#include "platform/bios_video.h"

#include "platform/text_screen.h"
#include "platform/vga.h"

// Mode 3 clears the text page, mode 0x13 the graphics memory; both reset
// the adapter's registers and palette.
void BiosSetVideoMode(uint8_t mode) {
  VgaSetMode(mode);
  if (mode == 3) TextScreenClear();
  TextScreenChanged();
}
