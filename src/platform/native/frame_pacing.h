// How faithfully presented frames follow the frame clock. Each present is
// recorded with the frame boundary it belongs to (when NextFrame's wait
// ended); the interval between two presents should equal the interval
// between their boundaries, whatever the show's frame clock did (a frame of
// three ticks, a scene that waits without drawing). The worst and mean
// differences are the jitter that presenting adds; the boundary intervals
// show the frame clock itself. Fixed size; recording never allocates.
//
//   FramePacing pacing;
//   pacing.Record(boundaryTime, presentDoneTime);   // each present, host ns
//   pacing.MaxJitterNanoseconds();   // worst |present interval - boundary interval|
#pragma once

#include <cstdint>

class FramePacing {
 public:
  void Record(uint64_t boundaryNanoseconds, uint64_t presentedNanoseconds);
  uint64_t Presents() const { return presents_; }
  uint64_t Intervals() const { return presents_ > 0 ? presents_ - 1 : 0; }
  // Worst and mean |interval between presents - interval between boundaries|.
  uint64_t MaxJitterNanoseconds() const { return maxJitter_; }
  double MeanJitterNanoseconds() const;
  // Intervals whose jitter reached `limit` (0.5 ms resolution).
  uint64_t IntervalsJitteringBy(uint64_t limitNanoseconds) const;
  // From the boundary until the picture was on its way to the screen.
  uint64_t MaxLatencyNanoseconds() const { return maxLatency_; }
  double MeanLatencyNanoseconds() const;
  // The frame clock's own intervals between presented frames.
  uint64_t MinIntervalNanoseconds() const { return minInterval_; }
  uint64_t MaxIntervalNanoseconds() const { return maxInterval_; }
  double MeanIntervalNanoseconds() const;

 private:
  static constexpr int kJitterBuckets = 64;  // 0.5 ms each
  uint64_t presents_ = 0;
  uint64_t lastBoundary_ = 0;
  uint64_t lastPresent_ = 0;
  uint64_t intervalSum_ = 0;
  uint64_t jitterSum_ = 0;
  uint64_t latencySum_ = 0;
  uint64_t minInterval_ = UINT64_MAX;
  uint64_t maxInterval_ = 0;
  uint64_t maxJitter_ = 0;
  uint64_t maxLatency_ = 0;
  uint64_t jitterCounts_[kJitterBuckets] = {};
};
