// Channel 0 of the interval timer: records what is programmed.
#include "platform/interval_timer.h"

IntervalTimerState IntervalTimer = {0x36, 65536, true, 0};

// A mode byte starts a new divisor, low byte first.
void IntervalTimerWriteMode(uint8_t value) {
  IntervalTimer.mode = value;
  IntervalTimer.lowByteNext = true;
}

// Low byte, then high byte; a divisor of 0 counts as 65536.
void IntervalTimerWriteData(uint8_t value) {
  if (IntervalTimer.lowByteNext) {
    IntervalTimer.pendingLow = value;
    IntervalTimer.lowByteNext = false;
    return;
  }
  uint32_t divisor = static_cast<uint32_t>(IntervalTimer.pendingLow) | (static_cast<uint32_t>(value) << 8);
  IntervalTimer.divisor = divisor == 0 ? 65536u : divisor;
  IntervalTimer.lowByteNext = true;
}
