// Pause, mute and output gain, shared between the window and the outputs.
#include "sound/output_controls.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// Process-wide atomics hold the settings; ApplyOutputGain folds mute and gain into one factor and
// scales the buffer in place, while pause is only a flag for callers to poll.
std::atomic<bool> paused{false};
std::atomic<bool> muted{false};
std::atomic<int> gainPercent{100};
}  // namespace

void SetOutputPaused(bool value) { paused.store(value, std::memory_order_release); }
bool OutputPaused() { return paused.load(std::memory_order_acquire); }
void SetOutputMuted(bool value) { muted.store(value, std::memory_order_relaxed); }
bool OutputMuted() { return muted.load(std::memory_order_relaxed); }
void SetOutputGainPercent(int percent) {
  gainPercent.store(std::clamp(percent, 0, kOutputGainMaxPercent), std::memory_order_relaxed);
}
int OutputGainPercent() { return gainPercent.load(std::memory_order_relaxed); }

bool ApplyOutputGain(int16_t* samples, int count) {
  // Read once, so one call scales its whole buffer alike; muting leaves the stored gain untouched,
  // and unmuting brings it back.
  const int gain = OutputMuted() ? 0 : OutputGainPercent();
  if (gain == 100) return false;
  if (gain == 0) {
    std::memset(samples, 0, sizeof(int16_t) * static_cast<size_t>(count));
    return true;
  }
  for (int i = 0; i < count; ++i) {
    // The product needs 32 bits: 30000 at 150 % gives 45000, which the clamp then lowers to 32767.
    int32_t scaled = static_cast<int32_t>(samples[i]) * gain / 100;
    samples[i] = static_cast<int16_t>(std::clamp<int32_t>(scaled, INT16_MIN, INT16_MAX));
  }
  return true;
}
