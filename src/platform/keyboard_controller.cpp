// The keyboard controller's data port, with the Escape press latched.
#include "platform/keyboard_controller.h"

#include <atomic>

namespace {
// Hosts write from their event loop, the frame clock reads on the main
// flow; both may be different threads in some hosts.
std::atomic<uint8_t> lastScanCode{0};
std::atomic<bool> escapePressPending{false};
}  // namespace

// The Escape key went down.
void KeyboardPressEscape() {
  lastScanCode.store(kScanEscapeMake);
  escapePressPending.store(true);
}

// The Escape key went up; a press not yet read stays readable.
void KeyboardReleaseEscape() { lastScanCode.store(kScanEscapeBreak); }

// The byte the controller holds: a pending Escape press first.
uint8_t KeyboardReadData() {
  if (escapePressPending.exchange(false)) return kScanEscapeMake;
  return lastScanCode.load();
}

// Forgets every key.
void KeyboardReset() {
  lastScanCode.store(0);
  escapePressPending.store(false);
}
