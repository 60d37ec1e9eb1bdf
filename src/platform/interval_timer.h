// The programmable interval timer's channel 0, as far as the show programs
// it: the last mode byte and the last divisor written. On this machine the
// tick rate is the sound system's (100 Hz); the writes are kept so that the
// frame clock's programming can be checked.
#pragma once

#include <cstdint>

struct IntervalTimerState {
  uint8_t mode;       // last byte written to port 0x43
  uint32_t divisor;   // last complete divisor (0 counts as 65536)
  bool lowByteNext;   // the next data write is the low byte
  uint8_t pendingLow;
};

extern IntervalTimerState IntervalTimer;

void IntervalTimerWriteMode(uint8_t value);
void IntervalTimerWriteData(uint8_t value);
