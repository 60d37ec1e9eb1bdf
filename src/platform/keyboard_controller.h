// The keyboard controller's data port (0x60): holds the last scan code.
// Hosts report the Escape key here; a press is latched until a read takes it,
// so a short tap between two frames is never lost.
#pragma once

#include <cstdint>

inline constexpr uint8_t kScanEscapeMake = 0x01;
inline constexpr uint8_t kScanEscapeBreak = 0x81;

// Host side: the Escape key went down (or the window was closed).
void KeyboardPressEscape();
// Host side: the Escape key went up.
void KeyboardReleaseEscape();
// Port 0x60 read.
uint8_t KeyboardReadData();
// Back to the power-on state (tests).
void KeyboardReset();
