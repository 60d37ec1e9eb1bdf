// The 80x25 colour text page (segment 0xB800): 2000 cells of (character,
// attribute). The progress dots and the sound system's configuration screen
// draw into it; the host shows it in the terminal while the text mode is on.
#pragma once

#include <cstdint>

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// 4000 bytes: cell (row, column) at 2 * (80 * row + column).
uint8_t* TextMemory();
// Fills the page with blanks in light grey on black, the mode-3 clear screen.
void TextScreenClear();
// Writes `text` from (row, column) with `attribute`, clipped at the row's end.
void TextScreenWrite(int row, int column, const char* text, uint8_t attribute);
// Tells the host that the page changed.
void TextScreenChanged();
