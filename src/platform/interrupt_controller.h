// The master interrupt controller's mask register (port 0x21). Bit 1 masks
// the keyboard interrupt: while it is set, keystrokes reach only the
// keyboard controller's data port.
#pragma once

#include <cstdint>

extern uint8_t InterruptMask;
