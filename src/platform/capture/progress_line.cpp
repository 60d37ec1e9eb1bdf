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

// The words of one report.
std::string ProgressText(uint64_t showNanoseconds, const char* scene, double speed) {
  char text[160];
  std::snprintf(text, sizeof text, "oxlin-capture: %s of the show done (%s), %.1fx real time",
                FormatShowTime(showNanoseconds).c_str(), scene, speed);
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
void ProgressLine::Update(uint64_t showNanoseconds, const char* scene) {
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < (terminal_ ? kTerminalInterval : kLogInterval)) return;
  last_ = now;
  std::string text = ProgressText(showNanoseconds, scene, Speed(showNanoseconds));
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
