// The three ways the fillers turn texture coordinates into a pixel, as
// constants that the portable and the vector span writers both read.
//
//   uint8_t p = RulePixel<Texel128Rule>(Texture128, old, u, v);   // u, v in 16.16
//
// texel address t = (v >> 16) * 2^kRowShift + (u >> 16) (+ the old pixel if
// kAddsOldPixel), taken to 16 bits and then masked with kAddressMask; the
// pixel is texture[t] + kBias modulo 256.
#pragma once

#include <cstdint>

#include "shell/shared_buffers.h"

// Texel (u >> 16, v >> 16) of the 128-wide map. The address is taken
// modulo 65536 and then, to stay inside the 32 KiB map, modulo 32768.
struct Texel128Rule {
  static constexpr uint32_t kRowShift = 7;
  static constexpr uint32_t kAddressMask = kTexture128Bytes - 1;
  static constexpr bool kAddsOldPixel = false;
  static constexpr uint8_t kBias = 0;
  static const uint8_t* Texture() { return Texture128; }
};

// Texel of the 256-wide map: every 16-bit address is inside it.
struct Texel256Rule {
  static constexpr uint32_t kRowShift = 8;
  static constexpr uint32_t kAddressMask = 0xFFFFu;
  static constexpr bool kAddsOldPixel = false;
  static constexpr uint8_t kBias = 0;
  static const uint8_t* Texture() { return Texture256; }
};

// The old pixel shifts the texel address along the row; the result is
// offset by half the palette. Modulo 65536 then modulo 32768 is one mask.
struct ShadeRule {
  static constexpr uint32_t kRowShift = 7;
  static constexpr uint32_t kAddressMask = kTexture128Bytes - 1;
  static constexpr bool kAddsOldPixel = true;
  static constexpr uint8_t kBias = 128;
  static const uint8_t* Texture() { return Texture128; }
};

// One pixel by the rule from its texel address before the old pixel is
// added and the mask taken, (v >> 16) * 2^kRowShift + (u >> 16): the vector
// span writers form that address in their lanes.
template <typename Rule>
inline uint8_t RulePixelAt(const uint8_t* texture, uint8_t old, uint32_t t) {
  if constexpr (Rule::kAddsOldPixel) t += old;
  return static_cast<uint8_t>(texture[t & Rule::kAddressMask] + Rule::kBias);
}

// One pixel by the rule, from the 16.16 coordinates and the pixel's old value.
template <typename Rule>
inline uint8_t RulePixel(const uint8_t* texture, uint8_t old, int32_t u, int32_t v) {
  return RulePixelAt<Rule>(texture, old,
                           (static_cast<uint32_t>(v >> 16) << Rule::kRowShift) + static_cast<uint32_t>(u >> 16));
}
