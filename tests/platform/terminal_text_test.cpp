// Text page to terminal bytes: characters, colours, changed spans only.
#include "platform/native/terminal_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how text cells, each a character byte and an attribute byte, become terminal output: code
// page 437 as UTF-8, attributes as ANSI colour sequences, and pages as cursor moves plus the cells
// that differ. The Append functions add to the caller's string, so it is cleared or made anew
// between checks. PageUpdate starts from two equal pages, and Put alters only the current one.
std::string Utf8Of(uint8_t character) {
  std::string out;
  AppendCp437AsUtf8(out, character);
  return out;
}

TEST(Cp437, CharactersMapToTheirUnicodeForms) {
  EXPECT_EQ(Utf8Of('A'), "A");
  EXPECT_EQ(Utf8Of(0), " ");
  EXPECT_EQ(Utf8Of(0x01), "\u263A");
  EXPECT_EQ(Utf8Of(0x7F), "\u2302");
  EXPECT_EQ(Utf8Of(0x80), "\u00C7");
  EXPECT_EQ(Utf8Of(0xB3), "\u2502");
  EXPECT_EQ(Utf8Of(0xC4), "\u2500");
  EXPECT_EQ(Utf8Of(0xC9), "\u2554");
  EXPECT_EQ(Utf8Of(0xDB), "\u2588");
  EXPECT_EQ(Utf8Of(0xE1), "\u00DF");
  EXPECT_EQ(Utf8Of(0xFE), "\u25A0");
  EXPECT_EQ(Utf8Of(0xFF), " ");
}

TEST(Cp437, EveryCharacterAbove127IsOneNonAsciiCodePoint) {
  // Stops before 255, which maps to a one-byte space. Any code point above ASCII takes at least
  // two bytes in UTF-8.
  for (int c = 128; c < 255; ++c) {
    std::string text = Utf8Of(static_cast<uint8_t>(c));
    ASSERT_GE(text.size(), 2u) << c;
    EXPECT_NE(text, Utf8Of(static_cast<uint8_t>(c + 1))) << c;
  }
}

TEST(AttributeColours, VgaColourNumbersBecomeAnsiCodes) {
  std::string out;
  // The low four bits are the foreground, bits 4-6 the background and bit 7 blinking. VGA counts
  // blue as 1 and red as 4, ANSI the other way round: background 1 becomes 44, and foreground 15
  // becomes 97.
  AppendAttributeColours(out, 0x1F);  // bright white on blue: the progress dots
  EXPECT_EQ(out, "\x1b[0;97;44m");
  out.clear();
  AppendAttributeColours(out, 0x06);  // brown (yellow) on black
  EXPECT_EQ(out, "\x1b[0;33;40m");
  out.clear();
  AppendAttributeColours(out, 0xCE);  // blinking bright yellow on red
  EXPECT_EQ(out, "\x1b[0;5;93;41m");
}

class PageUpdate : public testing::Test {
 protected:
  void SetUp() override {
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
      previous[2 * cell] = ' ';
      previous[2 * cell + 1] = 0x07;
    }
    std::memcpy(current, previous, sizeof previous);
  }
  void Put(int row, int column, uint8_t character, uint8_t attribute) {
    current[2 * (kTextColumns * row + column)] = character;
    current[2 * (kTextColumns * row + column) + 1] = attribute;
  }
  uint8_t previous[kTextPageBytes];
  uint8_t current[kTextPageBytes];
};

TEST_F(PageUpdate, NothingChangedWritesNothing) {
  std::string out;
  AppendTextPageUpdate(out, previous, current, false);
  EXPECT_EQ(out, "");
}

TEST_F(PageUpdate, OneDotIsOneCursorMoveAndOneCell) {
  Put(24, 5, '.', 0x1F);
  std::string out;
  AppendTextPageUpdate(out, previous, current, false);
  // Terminal rows and columns count from 1, so cell (24, 5) is addressed as 25;6. The closing
  // reset keeps the colours from leaking into later output.
  EXPECT_EQ(out, "\x1b[25;6H\x1b[0;97;44m.\x1b[0m");
}

TEST_F(PageUpdate, AChangedSpanIsRedrawnFromItsFirstToItsLastCell) {
  Put(2, 10, 0xC9, 0x1E);
  Put(2, 12, 0xBB, 0x1E);
  std::string out;
  AppendTextPageUpdate(out, previous, current, false);
  // Column 11 did not change but lies inside the span, so it is written again in its own colours,
  // 0x07.
  EXPECT_EQ(out, "\x1b[3;11H\x1b[0;93;44m\u2554\x1b[0;37;40m \x1b[0;93;44m\u2557\x1b[0m");
}

TEST_F(PageUpdate, EverythingRedrawsEveryRow) {
  std::string out;
  AppendTextPageUpdate(out, previous, current, true);
  EXPECT_NE(out.find("\x1b[1;1H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
  // Finding the first and the last match at the same place proves the colour is sent once and
  // carried across rows.
  EXPECT_EQ(out.find("\x1b[0;37;40m"), out.rfind("\x1b[0;37;40m"));  // one colour change
}

}  // namespace
