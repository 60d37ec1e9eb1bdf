// Present-interval statistics.
#include "platform/native/frame_pacing.h"

#include <algorithm>

namespace {
constexpr uint64_t kBucketNanoseconds = 500'000;
}  // namespace

// Adds the interval since the previous present.
void FramePacing::Record(uint64_t timeNanoseconds) {
  if (presents_++ == 0) {
    last_ = timeNanoseconds;
    return;
  }
  uint64_t interval = timeNanoseconds - last_;
  last_ = timeNanoseconds;
  intervalSum_ += interval;
  minInterval_ = std::min(minInterval_, interval);
  maxInterval_ = std::max(maxInterval_, interval);
  uint64_t periods = std::max<uint64_t>(1, (interval + period_ / 2) / period_);
  uint64_t nominal = periods * period_;
  uint64_t deviation = interval > nominal ? interval - nominal : nominal - interval;
  deviationSum_ += deviation;
  maxDeviation_ = std::max(maxDeviation_, deviation);
  uint64_t bucket = std::min<uint64_t>(deviation / kBucketNanoseconds, kDeviationBuckets - 1);
  ++deviationCounts_[bucket];
}

double FramePacing::MeanIntervalNanoseconds() const {
  return Intervals() == 0 ? 0.0
                          : static_cast<double>(intervalSum_) / static_cast<double>(Intervals());
}

double FramePacing::MeanDeviationNanoseconds() const {
  return Intervals() == 0 ? 0.0
                          : static_cast<double>(deviationSum_) / static_cast<double>(Intervals());
}

// Counts the buckets that lie wholly beyond the limit (0.5 ms resolution).
uint64_t FramePacing::IntervalsOffBy(uint64_t limitNanoseconds) const {
  uint64_t count = 0;
  for (uint64_t bucket = 0; bucket < kDeviationBuckets; ++bucket) {
    if (bucket * kBucketNanoseconds >= limitNanoseconds) count += deviationCounts_[bucket];
  }
  return count;
}
