// Usage: std::string problem;
//        if (!EncodeGreetings(kGreetingTexts, records, problem)) report(problem);
//
// The greetings' stored form: one 21-byte record per text, a length byte and
// then 20 character bytes, the unused ones 0. A text must be capitals and
// spaces, at most 20 characters and at most 159 pixels wide in the font
// (a space advances 15, a letter its glyph advance), so that the tunnel
// scene can place it anywhere from column 0 to 159.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "greeting_texts.h"

inline constexpr int kGreetingChars = 20;
inline constexpr int kGreetingRecordSize = kGreetingChars + 1;
inline constexpr int kGreetingMaxWidth = 159;
inline constexpr int kSpaceAdvance = 15;

using GreetingRecords = std::array<uint8_t, kGreetingTextCount * kGreetingRecordSize>;

// Width of a text in the font: the sum of its characters' advances. Returns
// -1 if it holds a character the font does not have.
int TextWidth(const std::string& text);

// Checks every text and writes the records; on a text that breaks a rule,
// names it in `problem` and returns false.
bool EncodeGreetings(const std::array<const char*, kGreetingTextCount>& texts, GreetingRecords& records,
                     std::string& problem);
