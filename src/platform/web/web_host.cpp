// The browser page's host: paced virtual time, slot pictures, audio to the page.
#include "platform/web/web_host.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/vga_picture.h"

namespace {

// Longest stretch of emulation between two yields (wall-clock ms), so that
// the page stays responsive while the show catches up.
constexpr double kSliceMilliseconds = 4.0;

// Virtual time the page allows now, in ns: what it has played plus the lead,
// or a flat-out target; the page's state in its `oxlin` object.
EM_JS(double, WebAllowedTimeNs, (), { return Module.oxlinAllowedTimeNs(); });
EM_JS(double, WebWallMs, (), { return performance.now(); });
EM_JS(void, WebSendAudio, (const int16_t* samples, int frames, int channels),
      { Module.oxlinAudio(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels), channels); });
EM_JS(void, WebShowEnded, (int status), { Module.oxlinEnded(status); });

}  // namespace

WebHost::WebHost()
    : ring_(static_cast<VgaState*>(std::calloc(kSlotRing, sizeof(VgaState)))),
      rgba_(static_cast<uint8_t*>(std::calloc(4 * kWebFrameWidth * kWebFrameHeight, 1))),
      rgb_(static_cast<uint8_t*>(std::calloc(3 * kWebFrameWidth * kWebFrameHeight, 1))) {
  for (uint64_t& slot : takenSlot_) slot = UINT64_MAX;
}

void WebHost::Yield(int ms) {
  const double now = WebWallMs();
  double& longest = framesRun_ ? longestRunMs_ : longestStartUpMs_;
  if (sliceStartMs_ > 0.0 && now - sliceStartMs_ > longest) longest = now - sliceStartMs_;
  emscripten_sleep(static_cast<unsigned>(ms));
  sliceStartMs_ = WebWallMs();
}

// Waits for the page's clock, and gives the browser a turn at least every
// kSliceMilliseconds while the show catches up.
void WebHost::WaitUntilAllowed(uint64_t time) {
  if (sliceStartMs_ == 0.0) sliceStartMs_ = WebWallMs();
  while (static_cast<double>(time) > WebAllowedTimeNs()) Yield(4);
  if (WebWallMs() - sliceStartMs_ > kSliceMilliseconds) Yield(0);
}

void WebHost::IdleUntil(uint64_t deadline) {
  WaitUntilAllowed(deadline);
  VirtualClockHost::IdleUntil(deadline);
}

// Ticks fall on whole multiples of 10 ms.
void WebHost::IdleForTick() {
  WaitUntilAllowed((Now() / kTickNanoseconds + 1) * kTickNanoseconds);
  VirtualClockHost::IdleForTick();
}

void WebHost::OnTimePassing(uint64_t from, uint64_t to) {
  slots_.TimePassing(from, to, [this](uint64_t slot) { TakeSlot(slot); });
}

void WebHost::FrameBoundary() {
  framesRun_ = true;
  slots_.FrameBoundary(Now(), [this](uint64_t slot) { TakeSlot(slot); });
}

void WebHost::TakeSlot(uint64_t slot) {
  const auto index = static_cast<size_t>(slot % kSlotRing);
  std::memcpy(&ring_[index], &Vga, sizeof(VgaState));
  takenSlot_[index] = slot;
  if (renderedSlot_ % kSlotRing == index) renderedSlot_ = UINT64_MAX;
}

const uint8_t* WebHost::Picture(uint64_t slot, uint64_t* shown) {
  // The ring holds slots newest - kSlotRing + 1 .. newest; the newest at or
  // before `slot` is the one in its place, or the newest taken at all.
  uint64_t best = UINT64_MAX;
  for (uint64_t taken : takenSlot_) {
    if (taken != UINT64_MAX && taken <= slot && (best == UINT64_MAX || taken > best)) best = taken;
  }
  if (best == UINT64_MAX) return nullptr;
  *shown = best;
  if (best != renderedSlot_) {
    VgaRenderFrame(ring_[best % kSlotRing], kWebFrameWidth, kWebFrameHeight, rgb_);
    for (int i = 0; i < kWebFrameWidth * kWebFrameHeight; ++i) {
      std::memcpy(rgba_ + 4 * i, rgb_ + 3 * i, 3);
      rgba_[4 * i + 3] = 255;
    }
    renderedSlot_ = best;
  }
  return rgba_;
}

void WebHost::WriteAudio(const int16_t* samples, int frames, int channels) {
  WebSendAudio(samples, frames, channels);
}

void WebHost::ExitProcess(int status) {
  DosDriveRemove();
  WebShowEnded(status);
  // Suspended for good: the page drops this instance (and its memory).
  for (;;) emscripten_sleep(1u << 30);
}

void WebHost::ExitBySignal(int signalNumber) { WebHost::ExitProcess(128 + signalNumber); }
