// The committed content files are exactly what the generators make today:
// a change to a generator must come with its regenerated file.
#include <gtest/gtest.h>

#include <algorithm>

#include "cloud_texture.h"
#include "data/embedded_data.h"
#include "font_bitmap.h"
#include "greeting_records.h"
#include "relief_picture.h"

namespace {

// Takes any container with size, begin and end, so the packed images, the font and the greeting
// records share one comparison.
template <typename Bytes>
void ExpectSameBytes(const Bytes& generated, const unsigned char* committed, unsigned long committedSize) {
  // The sizes must agree first: std::mismatch with three iterators reads as many committed bytes
  // as were generated and would run past a shorter array.
  ASSERT_EQ(generated.size(), committedSize);
  const auto mismatch = std::mismatch(generated.begin(), generated.end(), committed);
  EXPECT_EQ(mismatch.first, generated.end())
      << "first differing byte at offset " << (mismatch.first - generated.begin());
}

// The generator yields one level per pixel; PackLevels joins two of them in each byte, the form in
// which the picture is stored.
TEST(ContentReproduction, PackedPictureMatchesGenerator) {
  ExpectSameBytes(PackLevels(GenerateReliefPicture()), PackedPicture, PackedPictureSize);
}

TEST(ContentReproduction, PackedTextureMatchesGenerator) {
  ExpectSameBytes(PackLevels(GenerateCloudTexture()), PackedTexture, PackedTextureSize);
}

TEST(ContentReproduction, FontBitmapMatchesGenerator) {
  ExpectSameBytes(GenerateFontBitmap(), FontBitmap, FontBitmapSize);
}

TEST(ContentReproduction, GreetingsMatchGenerator) {
  GreetingRecords records{};
  std::string problem;
  // Records are compared only after a successful encoding; otherwise the encoder's own message is
  // the failure shown.
  ASSERT_TRUE(EncodeGreetings(kGreetingTexts, records, problem)) << problem;
  ExpectSameBytes(records, Greetings, GreetingsSize);
}

}  // namespace
