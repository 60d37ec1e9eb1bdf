// Checking and encoding the greetings.
#include "greeting_records.h"

#include "data/embedded_data.h"

// Width of a text in the font, or -1 for a character outside it.
int TextWidth(const std::string& text) {
  int width = 0;
  for (const char ch : text) {
    if (ch == ' ') {
      width += kSpaceAdvance;
    } else if (ch >= 'A' && ch <= 'Z') {
      const int i = ch - 'A';
      width += GlyphStartTable[i + 1] - GlyphStartTable[i];
    } else {
      return -1;
    }
  }
  return width;
}

// Checks every text and writes the records.
bool EncodeGreetings(const std::array<const char*, kGreetingTextCount>& texts, GreetingRecords& records,
                     std::string& problem) {
  records.fill(0);
  for (size_t n = 0; n < texts.size(); ++n) {
    const std::string text = texts[n];
    const int width = TextWidth(text);
    if (text.empty() || text.size() > kGreetingChars || width < 0 || width > kGreetingMaxWidth) {
      problem = "greeting " + std::to_string(n + 1) + " \"" + text + "\" is empty, too long, too wide or not capitals";
      return false;
    }
    uint8_t* record = records.data() + n * kGreetingRecordSize;
    record[0] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i) record[1 + i] = static_cast<uint8_t>(text[i]);
  }
  return true;
}
