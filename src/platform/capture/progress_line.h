// The capture's progress on stderr: show time done, the scene, speed against
// real time and the expected remaining time (or, while a start part-way is
// not reached, that it is going there). On a terminal one line is rewritten in place (at most a few
// times a second); otherwise a line is printed every few seconds.
//
//   ProgressLine progress(isatty(STDERR_FILENO) == 1);
//   progress.Update(showNanoseconds, CurrentSceneName, endNanoseconds, false);
//   progress.Clear();   // before the final report
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressLine {
 public:
  explicit ProgressLine(bool terminal);
  // Shows the state if enough real time has passed since the last time;
  // `endNanoseconds` is where the capture is expected to end.
  void Update(uint64_t showNanoseconds, const char* scene, uint64_t endNanoseconds, bool seeking);
  // Removes the line from a terminal.
  void Clear();
  // Show time per real time so far.
  double Speed(uint64_t showNanoseconds) const;
  double RealSeconds() const;

 private:
  bool terminal_;
  bool lineShown_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

// The text of one progress report.
std::string ProgressText(uint64_t showNanoseconds, const char* scene, double speed,
                         uint64_t endNanoseconds, bool seeking);
