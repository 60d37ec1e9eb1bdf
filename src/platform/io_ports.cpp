// Port decoding: each port the show uses goes to its emulated device.
#include "platform/io_ports.h"

#include "platform/interrupt_controller.h"
#include "platform/interval_timer.h"
#include "platform/keyboard_controller.h"
#include "platform/vga.h"

// Reads a byte from an I/O port.
uint8_t InPort(uint16_t port) {
  switch (port) {
    case 0x21: return InterruptMask;
    case 0x60: return KeyboardReadData();
    case 0x3D5: return VgaReadCrtcData();
    case 0x3DA: return VgaReadInputStatus1();
    default: return 0xFF;
  }
}

// Writes a byte to an I/O port.
void OutPort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x21: InterruptMask = value; break;
    case 0x40: IntervalTimerWriteData(value); break;
    case 0x43: IntervalTimerWriteMode(value); break;
    case 0x3C2: VgaWriteMiscOutput(value); break;
    case 0x3C8: VgaWriteDacIndex(value); break;
    case 0x3C9: VgaWriteDacData(value); break;
    case 0x3D4: VgaWriteCrtcIndex(value); break;
    case 0x3D5: VgaWriteCrtcData(value); break;
    default: break;
  }
}
