// The tunnel renderer of the sphere finale.
#include "effects/tunnel_layers.h"

#include <cstring>

#include "shell/frame_clock.h"
#include "shell/shared_buffers.h"

uint16_t TunnelShiftU = 0;
uint16_t TunnelShiftV = 0;
uint16_t TunnelShiftStep = 0;

namespace {

// The depth word of an entry lies 32320 bytes after its angle word: the depth
// plane (32000 on) one map row further down.
constexpr uint16_t kDepthWordDistance = 32320;
constexpr uint16_t kCoordinateMask = 0x3F3F;

// Little-endian word of TunnelMap bytes k and k + 1.
inline uint16_t MapWord(uint16_t k) {
  return static_cast<uint16_t>(TunnelMap[k] | (TunnelMap[static_cast<uint16_t>(k + 1)] << 8));
}

// Both bytes of (word - shift) kept to 0-63; the subtraction is one 16-bit
// operation, so a borrow out of the low byte lowers the high byte too.
inline uint16_t MaskedCoordinates(uint16_t word, uint16_t shift) {
  return static_cast<uint16_t>(static_cast<uint16_t>(word - shift) & kCoordinateMask);
}

// The texel whose v is the high (or low) byte of b and u that of a.
inline uint8_t TexelLow(uint16_t a, uint16_t b) {
  return Texture128[static_cast<uint16_t>(((b & 0xFF) << 8) | (a & 0xFF))];
}
inline uint8_t TexelHigh(uint16_t a, uint16_t b) {
  return Texture128[static_cast<uint16_t>((b & 0xFF00) | (a >> 8))];
}

}  // namespace

// The finale's tunnel, one frame.
void DrawTunnelDoubled() {
  DrawTunnelBase();
  AddTunnelLayer();
  // Tunnel row q becomes screen rows 2q + 2 and 2q + 3, four bytes further
  // on. Going down from the last row, no copy overwrites a row still to be read.
  for (int q = 98; q >= 0; --q) {
    const uint8_t* source = ScreenBuffer + 320 * q + 4;
    std::memcpy(ScreenBuffer + 640 * q + 644, source, 320);
    std::memcpy(ScreenBuffer + 640 * q + 964, source, 320);
  }
  TunnelShiftU = static_cast<uint16_t>(TunnelShiftU + TunnelShiftStep);
}

// The base layer moves both coordinates by -s.
void DrawTunnelBase() {
  const auto s = static_cast<uint16_t>(TunnelShiftU >> 8);
  const auto shift = static_cast<uint16_t>(s * 257u);
  for (uint16_t o = 32000; o >= 2; o = static_cast<uint16_t>(o - 2)) {
    const uint16_t a = MaskedCoordinates(MapWord(o), shift);
    const uint16_t b = MaskedCoordinates(MapWord(static_cast<uint16_t>(o + kDepthWordDistance)), shift);
    ScreenBuffer[o] = static_cast<uint8_t>(TexelLow(a, b) >> 1);
    ScreenBuffer[o + 1] = static_cast<uint8_t>(TexelHigh(a, b) >> 1);
  }
}

// The second layer moves by +2s; each pixel takes the coordinates of the map
// entry one to its right (the high bytes), with the borrow from its own
// entry. The frame step added to the depth word shifts where that borrow
// falls (it never reaches the high byte other than as a carry or borrow),
// as the show has always drawn this layer.
void AddTunnelLayer() {
  const auto s = static_cast<uint16_t>(TunnelShiftU >> 8);
  const auto shift = static_cast<uint16_t>(((0u - 2u * s) & 0xFFu) * 257u);
  const auto depthShift = static_cast<uint16_t>(shift - FrameStepDouble);
  for (uint16_t o = 32320; o >= 1; --o) {
    const uint16_t a = MaskedCoordinates(MapWord(o), shift);
    const uint16_t b = MaskedCoordinates(MapWord(static_cast<uint16_t>(o + kDepthWordDistance)), depthShift);
    ScreenBuffer[o] = static_cast<uint8_t>(ScreenBuffer[o] + 8 * (TexelHigh(a, b) >> 1));
  }
}
