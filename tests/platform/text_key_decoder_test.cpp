// Terminal bytes to text-screen keys.
#include "platform/native/text_key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds terminal input to a TextKeyDecoder byte by byte and collects the keys it returns. An
// escape byte can be a key by itself or the start of a sequence, so the decoder holds it and
// reports Pending until a later byte or Flush settles it. Flush must therefore follow the last
// byte, and nothing may be pending afterwards.
struct KeyCase {
  std::string bytes;
  std::vector<TextKey> keys;  // after feeding everything and flushing
};

// GoogleTest calls this to show a parameter; the size stands in for raw bytes that a terminal
// would act on.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.bytes.size() << " bytes";
}

class KeyDecoding : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, BytesGiveTheseKeys) {
  TextKeyDecoder decoder;
  std::vector<TextKey> keys;
  for (char byte : GetParam().bytes) {
    TextKey key = decoder.Feed(static_cast<uint8_t>(byte));
    if (key != kTextKeyNone) keys.push_back(key);
  }
  TextKey last = decoder.Flush();
  if (last != kTextKeyNone) keys.push_back(last);
  EXPECT_EQ(keys, GetParam().keys);
  EXPECT_FALSE(decoder.Pending());
}

// In the double escape case the second escape settles the first as a key and then begins the Up
// sequence itself. Bytes that are no key, such as x, y and z, yield nothing and do not disturb the
// keys around them.
INSTANTIATE_TEST_SUITE_P(
    Terminal, KeyDecoding,
    testing::Values(KeyCase{"\x1b[A", {kTextKeyUp}}, KeyCase{"\x1b[B", {kTextKeyDown}},
                    KeyCase{"\x1b[C", {kTextKeyRight}}, KeyCase{"\x1b[D", {kTextKeyLeft}},
                    KeyCase{"\x1bOA", {kTextKeyUp}},          // application cursor mode
                    KeyCase{"\x1b[1;5B", {kTextKeyDown}},     // with Ctrl
                    KeyCase{"\r", {kTextKeyEnter}}, KeyCase{"\n", {kTextKeyEnter}},
                    KeyCase{"\x1b", {kTextKeyEscape}},        // alone: waits for Flush
                    KeyCase{"\x1b\x1b[A", {kTextKeyEscape, kTextKeyUp}},
                    KeyCase{"\x1b[5~", {}},                   // Page Up: not a key here
                    KeyCase{"xy\x1b[Dz\r", {kTextKeyLeft, kTextKeyEnter}},
                    KeyCase{"\x1bx", {kTextKeyEscape}}),      // Alt+x
    [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST(KeyDecoding, AnEscapeIsPendingUntilTheNextByteDecides) {
  TextKeyDecoder decoder;
  EXPECT_EQ(decoder.Feed(0x1B), kTextKeyNone);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('['), kTextKeyNone);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(decoder.Flush(), kTextKeyNone);  // a cut sequence is no key
}

}  // namespace
