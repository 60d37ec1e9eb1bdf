// The interrupt controller's mask: all interrupts enabled at power-on.
#include "platform/interrupt_controller.h"

uint8_t InterruptMask = 0x00;
