// The audio device's clock as the tick source sees it: how many frames the
// device has played by a given moment, estimated between its buffer
// requests. The device asks for a buffer when it starts playing the one
// before, so the frames heard are those handed over before the last
// request plus the time since it at the device's measured rate (the dummy
// and disk drivers, for one, run a little fast or slow).
//
//   DeviceClock clock(48000);
//   clock.NoteRequest(1024, now);                  // in the audio callback
//   int64_t heard = clock.HeardFrames(now);        // on the tick thread
//   uint64_t when = clock.TimeWhenHeard(heard + 480);
#pragma once

#include <cstdint>

class DeviceClock {
 public:
  explicit DeviceClock(int nominalRate) : nominalRate_(nominalRate) {}
  // The device took `frames` frames at `nowNs` (steady-clock nanoseconds).
  void NoteRequest(uint32_t frames, uint64_t nowNs);
  bool Started() const { return requests_ > 0; }
  // Frames heard by `nowNs` (0 before the first request).
  int64_t HeardFrames(uint64_t nowNs) const;
  // The moment at which HeardFrames reaches `frames` (now or later).
  uint64_t TimeWhenHeard(int64_t frames, uint64_t nowNs) const;
  // The device was held for `ns` (paused): later times are read as if that
  // time had not passed.
  void Shift(uint64_t ns);
  // Frames per second, measured once the device has run 100 ms.
  double Rate() const;

 private:
  int nominalRate_;
  uint64_t requests_ = 0;
  int64_t handedOver_ = 0;      // frames taken by all requests so far
  int64_t lastRequest_ = 0;     // frames of the last request
  uint64_t lastNs_ = 0;
  uint64_t firstNs_ = 0;
};
