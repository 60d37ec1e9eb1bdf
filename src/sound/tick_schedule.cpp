// The wall-clock tick schedule.
#include "sound/tick_schedule.h"

// Every tick whose instant has come; after a stall, one tick now and the
// schedule from now on.
uint64_t TickSchedule::TakeDue(uint64_t nowNanoseconds) {
  if (nowNanoseconds < next_) return 0;
  uint64_t due = (nowNanoseconds - next_) / period_ + 1;
  if (due > kStallTicks) {
    dropped_ += due - 1;
    next_ = nowNanoseconds + period_;
    return 1;
  }
  next_ += due * period_;
  return due;
}
