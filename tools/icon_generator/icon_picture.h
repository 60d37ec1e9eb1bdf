// Usage: std::vector<uint8_t> rgb = IconPicture();  // kIconSide x kIconSide RGB
//
// The desktop icon: the show's packed picture as the mask scene colours it
// (blue and violet), one icon pixel per picture pixel.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kIconSide = 128;

// kIconSide rows of kIconSide pixels, 3 bytes (R, G, B) each.
std::vector<uint8_t> IconPicture();
