// The desktop icon, drawn from the embedded picture.
#include "icon_picture.h"

#include "data/embedded_data.h"
#include "image_levels.h"
#include "image_panels.h"

std::vector<uint8_t> IconPicture() {
  static_assert(kIconSide == kImageSide, "one icon pixel per picture pixel");
  const ImageLevels levels = UnpackLevels(PackedPicture);
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(kIconSide) * kIconSide * 3);
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      // The scenes show level n as palette entry 4n.
      const Rgb colour = BlueVioletEntry(4 * levels[static_cast<size_t>(y * kIconSide + x)]);
      rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
  }
  return rgb;
}
