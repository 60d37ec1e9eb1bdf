// Building the tunnel map: the trigonometry done once at start-up.
#include "effects/tunnel_map.h"

#include <cmath>
#include <numbers>

#include "shell/program_sequence.h"
#include "shell/shared_buffers.h"

int16_t TunnelScanX = 0;
int16_t TunnelScanY = 0;

namespace {
constexpr double kPi = std::numbers::pi;
}  // namespace

// U is taken from the angle before this pixel updates it, so it lags one
// pixel; at x = 0 the angle stays that of x = -1, and at the centre V stays
// that of the pixel before.
void BuildTunnelMap() {
  double theta = 0.0;
  int32_t v = 0;
  for (int y = -100; y <= 100; ++y) {
    for (int x = -160; x <= 159; ++x) {
      const auto u = static_cast<int32_t>(std::trunc(theta * 128.0 / kPi));
      if (x != 0) {
        theta = std::atan(static_cast<double>(y) / static_cast<double>(x));
        if (x < 0) theta -= kPi;
        v = static_cast<int32_t>(std::trunc(std::cos(theta) * 4096.0 / x));
      } else if (y != 0) {
        v = static_cast<int32_t>(std::trunc(std::sin(theta) * 4096.0 / y));
      }
      TunnelScanX = static_cast<int16_t>(x);
      TunnelScanY = static_cast<int16_t>(y);
      PutTunnelEntry(static_cast<uint8_t>(static_cast<uint32_t>(u) & 0xFFu),
                     static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu));
    }
    if (y % 8 == 0) ShowProgressDot();  // y = -96, -88, ..., 96: 25 dots
  }
}

// Two screen rows share a map row; (y + 100) div 2 with y + 100 never negative.
void PutTunnelEntry(uint8_t u, uint8_t v) {
  const auto row = static_cast<uint16_t>((TunnelScanY + 100) / 2);
  const auto d = static_cast<uint16_t>(row * 320u + static_cast<uint16_t>(TunnelScanX + 159));
  TunnelMap[d] = u;
  TunnelMap[static_cast<uint16_t>(d + 32000u)] = v;
}
