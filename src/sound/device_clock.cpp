// Estimating the device's playback position.
#include "sound/device_clock.h"

#include <cmath>

// Counts a buffer request of the device's callback.
void DeviceClock::NoteRequest(uint32_t frames, uint64_t nowNs) {
  handedOver_ += frames;
  lastRequest_ = frames;
  lastNs_ = nowNs;
  if (requests_++ == 0) firstNs_ = nowNs;
}

// The device's frames per second as measured so far.
double DeviceClock::Rate() const {
  constexpr uint64_t kMeasureAfterNs = 100'000'000;
  if (requests_ < 2 || lastNs_ - firstNs_ < kMeasureAfterNs) return nominalRate_;
  // From the first request to the last the device played every buffer
  // handed over before the last one, the first one included.
  double played = static_cast<double>(handedOver_ - lastRequest_);
  double seconds = static_cast<double>(lastNs_ - firstNs_) * 1e-9;
  double rate = played / seconds;
  // A wild figure (a stalled or suspended process) falls back to nominal.
  if (!(rate > nominalRate_ * 0.8 && rate < nominalRate_ * 1.25)) return nominalRate_;
  return rate;
}

// Frames played by `nowNs`: those before the last request plus the time since.
int64_t DeviceClock::HeardFrames(uint64_t nowNs) const {
  if (requests_ == 0) return 0;
  double since = nowNs > lastNs_ ? static_cast<double>(nowNs - lastNs_) * 1e-9 : 0.0;
  return handedOver_ - lastRequest_ + static_cast<int64_t>(since * Rate());
}

// When the estimate will reach `frames`.
uint64_t DeviceClock::TimeWhenHeard(int64_t frames, uint64_t nowNs) const {
  if (requests_ == 0) return nowNs;
  int64_t fromLast = frames - (handedOver_ - lastRequest_);
  if (fromLast <= 0) return nowNs;
  uint64_t when = lastNs_ + static_cast<uint64_t>(std::ceil(static_cast<double>(fromLast) / Rate() * 1e9));
  return when > nowNs ? when : nowNs;
}

// Moves the reference moments forward, so the estimates skip the pause.
void DeviceClock::Shift(uint64_t ns) {
  if (requests_ == 0) return;
  lastNs_ += ns;
  firstNs_ += ns;
}
