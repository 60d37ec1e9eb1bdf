// Present timing against the frame clock.
#include "platform/native/frame_pacing.h"

#include <algorithm>

namespace {
constexpr uint64_t kBucketNanoseconds = 500'000;

// How far apart two instants or spans are.
uint64_t Distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }
}  // namespace

// Latency of this present; jitter and clock interval against the previous one.
void FramePacing::Record(uint64_t boundaryNanoseconds, uint64_t presentedNanoseconds) {
  uint64_t latency = presentedNanoseconds - boundaryNanoseconds;
  latencySum_ += latency;
  maxLatency_ = std::max(maxLatency_, latency);
  if (presents_++ > 0) {
    uint64_t clockInterval = boundaryNanoseconds - lastBoundary_;
    uint64_t presentInterval = presentedNanoseconds - lastPresent_;
    intervalSum_ += clockInterval;
    minInterval_ = std::min(minInterval_, clockInterval);
    maxInterval_ = std::max(maxInterval_, clockInterval);
    uint64_t jitter = Distance(presentInterval, clockInterval);
    jitterSum_ += jitter;
    maxJitter_ = std::max(maxJitter_, jitter);
    ++jitterCounts_[std::min<uint64_t>(jitter / kBucketNanoseconds, kJitterBuckets - 1)];
  }
  lastBoundary_ = boundaryNanoseconds;
  lastPresent_ = presentedNanoseconds;
}

// Mean jitter over the recorded intervals.
double FramePacing::MeanJitterNanoseconds() const {
  return Intervals() == 0 ? 0.0 : static_cast<double>(jitterSum_) / static_cast<double>(Intervals());
}

// Mean time from boundary to finished present.
double FramePacing::MeanLatencyNanoseconds() const {
  return presents_ == 0 ? 0.0 : static_cast<double>(latencySum_) / static_cast<double>(presents_);
}

// Mean of the frame clock's intervals between presented frames.
double FramePacing::MeanIntervalNanoseconds() const {
  return Intervals() == 0 ? 0.0
                          : static_cast<double>(intervalSum_) / static_cast<double>(Intervals());
}

// Sums the buckets that lie wholly at or beyond the limit.
uint64_t FramePacing::IntervalsJitteringBy(uint64_t limitNanoseconds) const {
  uint64_t count = 0;
  for (uint64_t bucket = 0; bucket < kJitterBuckets; ++bucket) {
    if (bucket * kBucketNanoseconds >= limitNanoseconds) count += jitterCounts_[bucket];
  }
  return count;
}
