// The 80x25 text page as terminal output: code page 437 characters in UTF-8,
// the 16 text colours as ANSI colour codes, only the changed runs of cells.
//
//   std::string out;
//   AppendTextPageUpdate(out, shownPage, TextMemory(), /*everything=*/false);
//   write(STDOUT_FILENO, out.data(), out.size());
//   std::memcpy(shownPage, TextMemory(), kTextPageBytes);
#pragma once

#include <cstdint>
#include <string>

#include "platform/text_screen.h"

inline constexpr int kTextPageBytes = 2 * kTextColumns * kTextRows;

// Appends the UTF-8 form of a code page 437 character (0 and 255 as spaces).
void AppendCp437AsUtf8(std::string& out, uint8_t character);

// Appends the escape sequence that selects the colours of a text attribute:
// foreground in bits 0-3, background in bits 4-6, blinking in bit 7.
void AppendAttributeColours(std::string& out, uint8_t attribute);

// Appends what turns a terminal that shows `previous` into one that shows
// `current`: for each row, the span from its first to its last changed cell,
// with cursor positioning and colour changes. `everything` redraws all cells.
void AppendTextPageUpdate(std::string& out, const uint8_t* previous, const uint8_t* current,
                          bool everything);
