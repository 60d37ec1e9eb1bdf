// Strict reading of a whole decimal number from user-supplied text (command
// lines, settings files): digits only, no sign, space, hex prefix or
// trailing characters, and within the given range.
//
//   int rate = 0;
//   if (!ParseDecimal("44100", 8000, 96000, &rate)) reject();
#pragma once

#include <string_view>

// True, with *value set, when `text` is 1 to 9 digits whose value lies in
// [low, high]; *value is untouched otherwise.
inline bool ParseDecimal(std::string_view text, int low, int high, int* value) {
  if (text.empty() || text.size() > 9) return false;
  int parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}
