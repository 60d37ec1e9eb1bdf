// How evenly frames reached the screen: the intervals between presents
// against the frame clock's period. A frame that repeats the picture is not
// presented again, so intervals are compared with the nearest whole number
// of periods. Fixed size; recording never allocates.
//
//   FramePacing pacing(20'000'000);
//   pacing.Record(presentTime);   // each present, host nanoseconds
//   pacing.MaxDeviationNanoseconds();   // worst |interval - k * period|
#pragma once

#include <cstdint>

class FramePacing {
 public:
  explicit FramePacing(uint64_t periodNanoseconds) : period_(periodNanoseconds) {}

  void Record(uint64_t timeNanoseconds);
  uint64_t Presents() const { return presents_; }
  uint64_t Intervals() const { return presents_ > 0 ? presents_ - 1 : 0; }
  uint64_t MinIntervalNanoseconds() const { return minInterval_; }
  uint64_t MaxIntervalNanoseconds() const { return maxInterval_; }
  double MeanIntervalNanoseconds() const;
  // Worst distance of an interval from the nearest whole number of periods
  // (at least one period).
  uint64_t MaxDeviationNanoseconds() const { return maxDeviation_; }
  double MeanDeviationNanoseconds() const;
  // Intervals further than `limit` from the nearest whole period count.
  uint64_t IntervalsOffBy(uint64_t limitNanoseconds) const;

 private:
  static constexpr int kDeviationBuckets = 64;  // 0.5 ms each
  uint64_t period_;
  uint64_t presents_ = 0;
  uint64_t last_ = 0;
  uint64_t intervalSum_ = 0;
  uint64_t deviationSum_ = 0;
  uint64_t minInterval_ = UINT64_MAX;
  uint64_t maxInterval_ = 0;
  uint64_t maxDeviation_ = 0;
  uint64_t deviationCounts_[kDeviationBuckets] = {};
};
