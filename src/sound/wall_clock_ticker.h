// A thread that raises the timer interrupt every 10 ms of the steady clock,
// each tick at its own absolute deadline (start + n * 10 ms, see
// TickSchedule), so that a late wake-up neither loses ticks nor pushes the
// later ones back.
//
//   WallClockTicker ticker;
//   ticker.Start();   ...   ticker.Stop();   // joins
#pragma once

#include <atomic>
#include <thread>

class WallClockTicker {
 public:
  ~WallClockTicker() { Stop(); }
  void Start();
  void Stop();

 private:
  void Run();
  std::atomic<bool> running_{false};
  std::thread thread_;
};
