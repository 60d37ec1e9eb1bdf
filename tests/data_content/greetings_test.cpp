// The greetings: 44 records of a length byte and 20 character bytes, texts of
// capitals and spaces that fit the tunnel scene's placement.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/embedded_data.h"
#include "greeting_records.h"

namespace {

// Takes the length from the first byte, not from a terminating zero: a text of 20 characters fills
// its record and has none.
std::string RecordText(int n) {
  const unsigned char* record = Greetings + n * kGreetingRecordBytes;
  return std::string(reinterpret_cast<const char*>(record + 1), record[0]);
}

TEST(GreetingsContent, AreFortyFourRecordsOfTwentyOneBytes) {
  EXPECT_EQ(GreetingsSize, 924UL);
  EXPECT_EQ(kGreetingCount * kGreetingRecordBytes, 924);
  // Two constants give the record size, and both must stay at 21, or code using one would step
  // through the records differently from code using the other.
  EXPECT_EQ(kGreetingRecordSize, kGreetingRecordBytes);
}

TEST(GreetingsContent, EveryRecordIsALengthThenItsTextThenZeros) {
  for (int n = 0; n < kGreetingCount; ++n) {
    const unsigned char* record = Greetings + n * kGreetingRecordBytes;
    const int length = record[0];
    EXPECT_GE(length, 1) << "record " << n;
    EXPECT_LE(length, 20) << "record " << n;
    for (int i = 1; i <= length; ++i) {
      const unsigned char ch = record[i];
      EXPECT_TRUE(ch == ' ' || (ch >= 'A' && ch <= 'Z')) << "record " << n << " byte " << i;
    }
    // Spaces are allowed only between words; at either end they would add 15 pixels each to the
    // measured width without showing.
    EXPECT_NE(record[1], ' ') << "record " << n << " starts with a space";
    EXPECT_NE(record[length], ' ') << "record " << n << " ends with a space";
    // A text of the full 20 characters leaves no padding, and the loop does not run.
    for (int i = length + 1; i <= 20; ++i) EXPECT_EQ(record[i], 0) << "record " << n << " byte " << i;
  }
}

TEST(GreetingsContent, EveryTextFitsIn159PixelsAndAllDiffer) {
  std::set<std::string> seen;
  for (int n = 0; n < kGreetingCount; ++n) {
    const std::string text = RecordText(n);
    const int width = TextWidth(text);
    // Catches both the 0 of an empty text and the -1 that TextWidth returns for a character it
    // does not accept.
    EXPECT_GE(width, 1) << text;
    EXPECT_LE(width, 159) << text;
    // insert reports false in second when the set already holds the text.
    EXPECT_TRUE(seen.insert(text).second) << text << " appears twice";
  }
}

TEST(TextWidth, AddsGlyphAdvancesAndFifteenPerSpace) {
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("AB"), 20);
  EXPECT_EQ(TextWidth("I I"), 4 + 15 + 4);
  EXPECT_EQ(TextWidth("Z"), 7);
  // One unknown character makes the whole result -1, even with valid letters around it as in
  // "A-B".
  EXPECT_EQ(TextWidth("a"), -1);
  EXPECT_EQ(TextWidth("A-B"), -1);
}

// The name becomes the test's suffix, so it must be unique and made of letters and digits; the
// text is the greeting to be refused.
struct BadText {
  const char* name;
  const char* text;
};

void PrintTo(const BadText& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class RejectedGreeting : public testing::TestWithParam<BadText> {};

TEST_P(RejectedGreeting, StopsTheEncoder) {
  std::array<const char*, kGreetingTextCount> texts{};
  // All other entries are acceptable, so only the one at index 7 can stop the encoder. Its message
  // counts from 1 and must therefore name greeting 8.
  texts.fill("CODERS");
  texts[7] = GetParam().text;
  GreetingRecords records{};
  std::string problem;
  EXPECT_FALSE(EncodeGreetings(texts, records, problem));
  EXPECT_NE(problem.find("greeting 8"), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RejectedGreeting,
    testing::Values(BadText{"Empty", ""}, BadText{"LowerCase", "Coders"}, BadText{"Digit", "CODERS 2"},
                    BadText{"TwentyOneChars", "ABCDEFGHIJKLMNOPQRSTU"},
                    BadText{"WiderThan159", "WWWWWWWWWWWWWWW"},  // 15 x 11 = 165 pixels
                    BadText{"SpacesOnlyTooWide", "                 "}),
    [](const testing::TestParamInfo<BadText>& param) { return std::string(param.param.name); });

TEST(EncodeGreetings, AcceptsATextOfExactly159PixelsAndPadsWithZeros) {
  std::array<const char*, kGreetingTextCount> texts{};
  // Repeating one text is fine here: the encoder accepts duplicates, and only the test of the
  // stored greetings demands that they differ.
  texts.fill("ASSEMBLER HACKERS");  // 159 pixels wide
  GreetingRecords records{};
  // Filled with a non-zero byte so that the zeros checked below must have been written by the
  // encoder.
  records.fill(0xEE);
  std::string problem;
  ASSERT_TRUE(EncodeGreetings(texts, records, problem)) << problem;
  EXPECT_EQ(TextWidth("ASSEMBLER HACKERS"), 159);
  // The text has 17 characters, so its last S sits at byte 17, and bytes 18 to 20 of the record
  // are padding.
  EXPECT_EQ(records[0], 17);
  EXPECT_EQ(records[17], 'S');
  EXPECT_EQ(records[18], 0);
  EXPECT_EQ(records[20], 0);
}

}  // namespace
