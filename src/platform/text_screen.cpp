// The 80x25 colour text page.
#include "platform/text_screen.h"

#include "platform/host.h"

namespace {
uint8_t textMemory[2 * kTextColumns * kTextRows];
}  // namespace

// The page's 4000 bytes.
uint8_t* TextMemory() { return textMemory; }

// Blanks in light grey on black, as mode 3 starts.
void TextScreenClear() {
  for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
    textMemory[2 * cell] = ' ';
    textMemory[2 * cell + 1] = 0x07;
  }
}

// Writes a string into one row, clipped at the right edge.
void TextScreenWrite(int row, int column, const char* text, uint8_t attribute) {
  if (row < 0 || row >= kTextRows) return;
  for (; *text != '\0' && column < kTextColumns; ++text, ++column) {
    if (column < 0) continue;
    int cell = row * kTextColumns + column;
    textMemory[2 * cell] = static_cast<uint8_t>(*text);
    textMemory[2 * cell + 1] = attribute;
  }
}

// Lets the host redraw the page.
void TextScreenChanged() { CurrentHost().TextScreenChanged(); }
