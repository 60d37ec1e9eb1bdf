// The committed desktop icon is exactly what the icon generator draws today
// (cmake --build --preset dev --target regenerate_icon rewrites it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "icon_picture.h"
#include "platform/capture/png_file.h"

namespace {

TEST(DesktopIcon, CommittedFileMatchesGenerator) {
  std::string committed;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(ReadPngFile(OXLIN_SOURCE_DIR "/share/oxlin.png", &committed, &width, &height));
  EXPECT_EQ(width, kIconSide);
  EXPECT_EQ(height, kIconSide);
  const std::vector<uint8_t> generated = IconPicture();
  ASSERT_EQ(committed.size(), generated.size());
  size_t first = 0;
  while (first < generated.size() && static_cast<uint8_t>(committed[first]) == generated[first]) ++first;
  EXPECT_EQ(first, generated.size()) << "first differing byte at offset " << first;
}

TEST(DesktopIcon, IsThePictureNotAFlatColour) {
  const std::vector<uint8_t> rgb = IconPicture();
  int darkest = 255;
  int brightest = 0;
  for (size_t i = 2; i < rgb.size(); i += 3) {  // blue carries the picture's levels
    darkest = std::min<int>(darkest, rgb[i]);
    brightest = std::max<int>(brightest, rgb[i]);
  }
  EXPECT_LT(darkest, 40);
  EXPECT_GT(brightest, 200);
}

}  // namespace
