// The loading dots on the last text row.
#include "platform/text_screen.h"
#include "shell/program_sequence.h"

uint16_t ProgressCounter = 0;

// One more dot: '.' in bright white on blue at row 24, column ProgressCounter.
void ShowProgressDot() {
  ProgressCounter = static_cast<uint16_t>(ProgressCounter + 1);
  uint16_t offset = static_cast<uint16_t>(3840 + 2 * ProgressCounter);
  if (offset + 1 < 2 * kTextColumns * kTextRows) {
    TextMemory()[offset] = '.';
    TextMemory()[offset + 1] = 0x1F;
  }
  TextScreenChanged();
}
