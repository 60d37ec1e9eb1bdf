// Progress reports for the capture tool.
#include "platform/capture/progress_line.h"

#include <unistd.h>

#include <cstdio>

#include "platform/capture/contact_sheet.h"

namespace {
constexpr auto kTerminalInterval = std::chrono::milliseconds(250);
constexpr auto kLogInterval = std::chrono::seconds(5);
}  // namespace

// Starts the real-time clock of the reports.
ProgressLine::ProgressLine(bool terminal)
    : terminal_(terminal), start_(std::chrono::steady_clock::now()), last_(start_) {}

// The words of one report: show time done, the scene, the speed, and the
// real time the rest should take at that speed.
std::string ProgressText(uint64_t showNanoseconds, const char* scene, double speed,
                         uint64_t endNanoseconds, bool seeking) {
  char text[200];
  if (seeking) {
    std::snprintf(text, sizeof text,
                  "oxlin-capture: going to the start: %s of the show (%s), %.1fx real time",
                  FormatShowTime(showNanoseconds).c_str(), scene, speed);
    return text;
  }
  std::string left;
  if (speed > 0.0 && endNanoseconds > showNanoseconds) {
    const double seconds = static_cast<double>(endNanoseconds - showNanoseconds) / 1e9 / speed;
    const auto whole = static_cast<unsigned long long>(seconds + 0.5);
    char remaining[48];
    std::snprintf(remaining, sizeof remaining, ", about %llu:%02llu left", whole / 60, whole % 60);
    left = remaining;
  }
  std::snprintf(text, sizeof text, "oxlin-capture: %s of the show done (%s), %.1fx real time%s",
                FormatShowTime(showNanoseconds).c_str(), scene, speed, left.c_str());
  return text;
}

// Real seconds since the capture started.
double ProgressLine::RealSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// Show seconds per real second.
double ProgressLine::Speed(uint64_t showNanoseconds) const {
  double real = RealSeconds();
  return real > 0.0 ? static_cast<double>(showNanoseconds) / 1e9 / real : 0.0;
}

// Rewrites the line on a terminal, or logs a line now and then.
void ProgressLine::Update(uint64_t showNanoseconds, const char* scene, uint64_t endNanoseconds,
                          bool seeking) {
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < (terminal_ ? kTerminalInterval : kLogInterval)) return;
  last_ = now;
  std::string text =
      ProgressText(showNanoseconds, scene, Speed(showNanoseconds), endNanoseconds, seeking);
  if (terminal_) {
    std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
    lineShown_ = true;
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::fflush(stderr);
}

// Erases the line on a terminal before the final words.
void ProgressLine::Clear() {
  if (!lineShown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  lineShown_ = false;
}
