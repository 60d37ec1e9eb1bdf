// The video frame slots of a fixed frame rate on the virtual clock, and the
// instants at which each is taken from the display. The capture host records
// every slot; the browser host keeps the newest few and shows the one being
// heard.
//
// The frame clock ends its wait on a tick, and at the show's pace on every
// second one, so at 50 fps slot k (k >= 1, the slot of 20k ms) is taken at a
// frame boundary on tick 2k (at 20k ms: the display then holds exactly what
// the frame that ends there presented), and otherwise just before tick
// 2k + 1 (20k + 10 ms - 1 ns), where frames end their wait once some frame
// has taken three ticks. Each frame the show presents then appears exactly
// once, whichever ticks its frames end on. At 60 and 70 fps slot k is taken
// just before k/fps.
//
//   FrameSlots slots(50);
//   // in the host's OnTimePassing(from, to):
//   slots.TimePassing(from, to, [&](uint64_t slot) { Take(slot); });
//   // in the host's FrameBoundary():
//   slots.FrameBoundary(Now(), [&](uint64_t slot) { Take(slot); });
#pragma once

#include <cstdint>

// Just before slot k of a frame rate: ceil(k / fps seconds) - 1 ns (k >= 1).
constexpr uint64_t FrameSlotInstant(uint64_t k, int fps) {
  const uint64_t rate = static_cast<uint64_t>(fps);
  return (k * uint64_t{1'000'000'000} + rate - 1) / rate - 1;
}

// At 50 fps, the latest instant of slot k: just before tick 2k + 1.
constexpr uint64_t FrameSlotOddInstant(uint64_t k) { return FrameSlotInstant(k, 50) + 10'000'000; }

// Where slot k begins on the show's clock.
constexpr uint64_t FrameSlotTime(uint64_t k, int fps) { return k * uint64_t{1'000'000'000} / static_cast<uint64_t>(fps); }

class FrameSlots {
 public:
  explicit FrameSlots(int fps) : fps_(fps) {}

  int Fps() const { return fps_; }
  // The slot to be taken next (1 at first).
  uint64_t Next() const { return next_; }

  // Time moves on from `from` to `to` with the display holding still: calls
  // take(slot) for each pending slot whose last instant lies in [from, to).
  // At 50 fps that is a slot not already taken at its frame boundary.
  template <typename Take>
  void TimePassing(uint64_t from, uint64_t to, Take&& take) {
    for (uint64_t instant = LastInstant(next_); instant < to; instant = LastInstant(next_)) {
      if (instant >= from) take(next_);
      ++next_;
    }
  }

  // A frame boundary at `now`: on the even tick of the pending 50 fps slot it
  // takes that slot, as the frame that ends there presented it.
  template <typename Take>
  void FrameBoundary(uint64_t now, Take&& take) {
    if (fps_ == 50 && now == FrameSlotInstant(next_, 50) + 1) {
      take(next_);
      ++next_;
    }
  }

 private:
  uint64_t LastInstant(uint64_t k) const { return fps_ == 50 ? FrameSlotOddInstant(k) : FrameSlotInstant(k, fps_); }

  int fps_;
  uint64_t next_ = 1;
};
