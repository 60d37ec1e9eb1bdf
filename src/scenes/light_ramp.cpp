// The light-map colour ramp shared by the tamrik and mask palettes.
#include "scenes/light_ramp.h"

#include <cmath>

// Operands in the order the formula writes them: (i * pi) / 64, squared, times 70.
uint8_t LightRampLevel(int i, int rippleDivisor) {
  long double rise = std::sin(static_cast<long double>(i) * kPiExtended / 64.0L);
  long double ripple = std::sin(static_cast<long double>(i) * kPiExtended /
                                static_cast<long double>(rippleDivisor));
  auto level = static_cast<int>(std::trunc(70.0L * (rise * rise))) +
               static_cast<int>(std::trunc(12.0L * ripple));
  if (level < 0) level = 0;
  if (level > 63) level = 63;
  return static_cast<uint8_t>(level);
}
