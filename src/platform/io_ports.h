// The I/O ports that the show touches, served by the emulated devices:
//   0x21        interrupt controller mask (bit 1: keyboard)
//   0x40, 0x43  interval timer channel 0 data, mode
//   0x60        keyboard controller data (make/break codes)
//   0x3C2       VGA Miscellaneous Output (write)
//   0x3C8       VGA DAC write index; 0x3C9 DAC data
//   0x3D4/0x3D5 VGA CRT controller index/data
//   0x3DA       VGA Input Status 1 (bit 3: vertical retrace)
// Other ports read 0xFF and ignore writes, as an empty bus would.
#pragma once

#include <cstdint>

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);
