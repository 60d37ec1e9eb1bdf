// The tunnel renderer of the sphere finale.
//
// Both layers are per-pixel table look-ups with nothing carried from one
// pixel to the next, so the texture offsets of eight map words are formed
// at once in 16-bit vector lanes (the same wrapping subtraction, borrow and
// mask as one word at a time), and only the look-ups themselves go pixel by
// pixel, or sixteen at once by AVX-512's gathers. The doubled frame is drawn
// in one pass, both layers at once and each row straight where the doubling
// would put it.
#include "effects/tunnel_layers.h"

#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define OXLIN_TUNNEL_VECTORS 1
#endif
#if OXLIN_TUNNEL_VECTORS && defined(__GNUC__)
// GCC 12's AVX-512 header warns about its own placeholder operands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define OXLIN_TUNNEL_AVX512 1
#endif

#include "platform/cpu_level.h"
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

// Little-endian word of map bytes k and k + 1.
inline uint16_t MapWord(const uint8_t* map, uint16_t k) {
  return static_cast<uint16_t>(map[k] | (map[static_cast<uint16_t>(k + 1)] << 8));
}

// Both bytes of (word - shift) kept to 0-63; the subtraction is one 16-bit
// operation, so a borrow out of the low byte lowers the high byte too.
inline uint16_t MaskedCoordinates(uint16_t word, uint16_t shift) {
  return static_cast<uint16_t>(static_cast<uint16_t>(word - shift) & kCoordinateMask);
}

// Texture offsets 256v + u of the first (low bytes) and the second (high
// bytes) entry of a coordinate pair: v from b, u from a.
inline uint16_t FirstTexel(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((b & 0xFF) << 8) | (a & 0xFF)); }
inline uint16_t SecondTexel(uint16_t a, uint16_t b) { return static_cast<uint16_t>((b & 0xFF00) | (a >> 8)); }

// One pixel of the second layer.
inline void AddLayerTexel(uint8_t& pixel, const uint8_t* texture, uint16_t offset) {
  pixel = static_cast<uint8_t>(pixel + 8 * (texture[offset] >> 1));
}

#if OXLIN_TUNNEL_VECTORS
// Eight map words from byte k on, each minus shift (16-bit, with the borrow)
// and masked to 0x3F3F.
inline __m128i MaskedCoordinateLanes(const uint8_t* map, unsigned k, __m128i shift) {
  const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + k));
  return _mm_and_si128(_mm_sub_epi16(words, shift), _mm_set1_epi16(static_cast<short>(kCoordinateMask)));
}

// FirstTexel and SecondTexel of eight coordinate pairs.
inline __m128i FirstTexelLanes(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_slli_epi16(b, 8), _mm_and_si128(a, _mm_set1_epi16(0xFF)));
}
inline __m128i SecondTexelLanes(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(b, _mm_set1_epi16(static_cast<short>(0xFF00))), _mm_srli_epi16(a, 8));
}

// The low and the high four 16-bit lanes of v.
inline uint64_t LowLanes(__m128i v) { return static_cast<uint64_t>(_mm_cvtsi128_si64(v)); }
inline uint64_t HighLanes(__m128i v) { return static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v))); }

// Lane k of four lanes held in a 64-bit value.
inline uint16_t Lane(uint64_t lanes, int k) { return static_cast<uint16_t>(lanes >> (16 * k)); }

// Four pairs of the base layer: the halved texels at the offsets in first
// (the pairs' first pixels) and second (their second pixels).
inline void PutBaseQuad(uint8_t* pixel, const uint8_t* texture, uint64_t first, uint64_t second) {
  pixel[0] = static_cast<uint8_t>(texture[Lane(first, 0)] >> 1);
  pixel[1] = static_cast<uint8_t>(texture[Lane(second, 0)] >> 1);
  pixel[2] = static_cast<uint8_t>(texture[Lane(first, 1)] >> 1);
  pixel[3] = static_cast<uint8_t>(texture[Lane(second, 1)] >> 1);
  pixel[4] = static_cast<uint8_t>(texture[Lane(first, 2)] >> 1);
  pixel[5] = static_cast<uint8_t>(texture[Lane(second, 2)] >> 1);
  pixel[6] = static_cast<uint8_t>(texture[Lane(first, 3)] >> 1);
  pixel[7] = static_cast<uint8_t>(texture[Lane(second, 3)] >> 1);
}

// Eight pixels of the second layer: the texel offsets of the even ones in
// even, of the odd ones in odd.
inline void AddLayerQuad(uint8_t* pixel, const uint8_t* texture, uint64_t even, uint64_t odd) {
  AddLayerTexel(pixel[0], texture, Lane(even, 0));
  AddLayerTexel(pixel[1], texture, Lane(odd, 0));
  AddLayerTexel(pixel[2], texture, Lane(even, 1));
  AddLayerTexel(pixel[3], texture, Lane(odd, 1));
  AddLayerTexel(pixel[4], texture, Lane(even, 2));
  AddLayerTexel(pixel[5], texture, Lane(odd, 2));
  AddLayerTexel(pixel[6], texture, Lane(even, 3));
  AddLayerTexel(pixel[7], texture, Lane(odd, 3));
}
#endif

// Base-layer pairs from offset `from` to `to` (both even), one pair at a time.
void BasePairs(unsigned from, unsigned to, uint16_t shift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  for (unsigned o = to; o >= from; o -= 2) {
    const uint16_t a = MaskedCoordinates(MapWord(map, static_cast<uint16_t>(o)), shift);
    const uint16_t b = MaskedCoordinates(MapWord(map, static_cast<uint16_t>(o + kDepthWordDistance)), shift);
    screen[o] = static_cast<uint8_t>(texture[FirstTexel(a, b)] >> 1);
    screen[o + 1] = static_cast<uint8_t>(texture[SecondTexel(a, b)] >> 1);
  }
}

// Second-layer pixels from offset `from` to `to`, one at a time.
void LayerPixels(unsigned from, unsigned to, uint16_t shift, uint16_t depthShift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  for (unsigned o = to; o >= from; --o) {
    const uint16_t a = MaskedCoordinates(MapWord(map, static_cast<uint16_t>(o)), shift);
    const uint16_t b = MaskedCoordinates(MapWord(map, static_cast<uint16_t>(o + kDepthWordDistance)), depthShift);
    AddLayerTexel(screen[o], texture, SecondTexel(a, b));
  }
}

// The words subtracted from the map words: s in both bytes for the base
// layer, -2s (mod 256) in both bytes for the second layer.
uint16_t BaseShift() { return static_cast<uint16_t>((TunnelShiftU >> 8) * 257u); }
uint16_t LayerShift() { return static_cast<uint16_t>(((0u - 2u * (TunnelShiftU >> 8u)) & 0xFFu) * 257u); }

// The doubled frame in one pass (DrawTunnelDoubledAvx512 says why that
// gives the same frame) in plain code, one pair of pixels at a time: the
// base layer and the second layer's even pixel share their map words.
void DrawTunnelDoubledPlain(uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  for (unsigned q = 0; q <= 98; ++q) {
    uint8_t* const upper = screen + 640 * q + 644;
    uint8_t* const lower = screen + 640 * q + 964;
    for (unsigned x = 0; x < 320; x += 2) {
      const unsigned o = 320 * q + 4 + x;
      const uint16_t word = MapWord(map, static_cast<uint16_t>(o));
      const uint16_t depth = MapWord(map, static_cast<uint16_t>(o + kDepthWordDistance));
      const uint16_t nextWord = MapWord(map, static_cast<uint16_t>(o + 1));
      const uint16_t nextDepth = MapWord(map, static_cast<uint16_t>(o + 1 + kDepthWordDistance));
      const uint16_t a = MaskedCoordinates(word, shift), b = MaskedCoordinates(depth, shift);
      const uint16_t even = SecondTexel(MaskedCoordinates(word, layerShift), MaskedCoordinates(depth, depthShift));
      const uint16_t odd =
          SecondTexel(MaskedCoordinates(nextWord, layerShift), MaskedCoordinates(nextDepth, depthShift));
      const auto first = static_cast<uint8_t>((texture[FirstTexel(a, b)] >> 1) + 8 * (texture[even] >> 1));
      const auto second = static_cast<uint8_t>((texture[SecondTexel(a, b)] >> 1) + 8 * (texture[odd] >> 1));
      upper[x] = lower[x] = first;
      upper[x + 1] = lower[x + 1] = second;
      if (q <= 1) {
        screen[o] = first;
        screen[o + 1] = second;
      }
    }
  }
  BasePairs(2, 2, shift);
  LayerPixels(1, 3, layerShift, depthShift);
}

#if OXLIN_TUNNEL_VECTORS
// Eight finished pixels where both layers draw, the first in the lowest
// byte: pairs of base texels at the offsets in first and second,
// second-layer texels at those in even and odd. (Put together in a register:
// single bytes stored and then read as a block would wait for each other.)
inline uint64_t BothLayersOctet(const uint8_t* texture, uint64_t first, uint64_t second, uint64_t even,
                                uint64_t odd) {
  uint64_t pixels = 0;
  for (int k = 0; k < 4; ++k) {
    const auto p0 = static_cast<uint8_t>((texture[Lane(first, k)] >> 1) + 8 * (texture[Lane(even, k)] >> 1));
    const auto p1 = static_cast<uint8_t>((texture[Lane(second, k)] >> 1) + 8 * (texture[Lane(odd, k)] >> 1));
    pixels |= (uint64_t{p0} | uint64_t{p1} << 8) << (16 * k);
  }
  return pixels;
}

// DrawTunnelDoubledAvx512's way (see there) with SSE2: the texel offsets of
// sixteen pixels in lanes, the texels looked up one by one, and each tunnel
// row written once, straight to its two screen rows.
void DrawTunnelDoubledSse2(uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  const __m128i baseLanes = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i layerLanes = _mm_set1_epi16(static_cast<short>(layerShift));
  const __m128i depthLanes = _mm_set1_epi16(static_cast<short>(depthShift));
  for (unsigned q = 0; q <= 98; ++q) {
    for (unsigned x = 0; x < 320; x += 16) {
      const unsigned o = 320 * q + 4 + x;
      const __m128i a = MaskedCoordinateLanes(map, o, baseLanes);
      const __m128i b = MaskedCoordinateLanes(map, o + kDepthWordDistance, baseLanes);
      const __m128i first = FirstTexelLanes(a, b);
      const __m128i second = SecondTexelLanes(a, b);
      const __m128i even = SecondTexelLanes(MaskedCoordinateLanes(map, o, layerLanes),
                                            MaskedCoordinateLanes(map, o + kDepthWordDistance, depthLanes));
      const __m128i odd = SecondTexelLanes(MaskedCoordinateLanes(map, o + 1, layerLanes),
                                           MaskedCoordinateLanes(map, o + 1 + kDepthWordDistance, depthLanes));
      const uint64_t low = BothLayersOctet(texture, LowLanes(first), LowLanes(second), LowLanes(even), LowLanes(odd));
      const uint64_t high =
          BothLayersOctet(texture, HighLanes(first), HighLanes(second), HighLanes(even), HighLanes(odd));
      // Little-endian stores: the lowest byte is the leftmost pixel.
      const __m128i pixels = _mm_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + 640 * q + 644 + x), pixels);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + 640 * q + 964 + x), pixels);
      if (q <= 1) _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + o), pixels);
    }
  }
  BasePairs(2, 2, shift);
  LayerPixels(1, 3, layerShift, depthShift);
}
#endif

#if OXLIN_TUNNEL_AVX512
// Texel bytes, in 32-bit lanes, at sixteen offsets of 16 bits. (Without
// optimisation GCC 12 expands the gather as a macro whose mask constant
// trips the sign-conversion warning.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
__attribute__((target("avx512f"))) inline __m512i Texels(__m256i offsets, const uint8_t* texture) {
  const __m512i words = _mm512_i32gather_epi32(_mm512_cvtepu16_epi32(offsets), texture, 1);
  return _mm512_and_si512(words, _mm512_set1_epi32(0xFF));
}
#pragma GCC diagnostic pop

// The finished frame of DrawTunnelDoubled drawn straight, sixteen pixels at
// a time. Where both layers draw (offsets 2-32001) a pixel is the base texel
// halved plus 8 times the second layer's halved texel, as drawing one layer
// after the other leaves it. The doubling then shows only pixels 1-643 where
// they are and pixels 4-31683 (tunnel rows 0-98) copied, and a copy never
// reads a row that another copy has written; so each row goes straight to
// its two screen rows, and pixels 31684-32320, which the copies overwrite,
// need not be drawn at all.
__attribute__((target("avx512f"))) void DrawTunnelDoubledAvx512(uint16_t shift, uint16_t layerShift,
                                                                 uint16_t depthShift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  const __m128i baseLanes = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i layerLanes = _mm_set1_epi16(static_cast<short>(layerShift));
  const __m128i depthLanes = _mm_set1_epi16(static_cast<short>(depthShift));
  for (unsigned q = 0; q <= 98; ++q) {
    for (unsigned x = 0; x < 320; x += 16) {
      const unsigned o = 320 * q + 4 + x;
      const __m128i a = MaskedCoordinateLanes(map, o, baseLanes);
      const __m128i b = MaskedCoordinateLanes(map, o + kDepthWordDistance, baseLanes);
      const __m128i first = FirstTexelLanes(a, b);
      const __m128i second = SecondTexelLanes(a, b);
      const __m256i base = _mm256_set_m128i(_mm_unpackhi_epi16(first, second), _mm_unpacklo_epi16(first, second));
      const __m128i even = SecondTexelLanes(MaskedCoordinateLanes(map, o, layerLanes),
                                            MaskedCoordinateLanes(map, o + kDepthWordDistance, depthLanes));
      const __m128i odd = SecondTexelLanes(MaskedCoordinateLanes(map, o + 1, layerLanes),
                                           MaskedCoordinateLanes(map, o + 1 + kDepthWordDistance, depthLanes));
      const __m256i layer = _mm256_set_m128i(_mm_unpackhi_epi16(even, odd), _mm_unpacklo_epi16(even, odd));
      const __m128i pixels = _mm512_cvtepi32_epi8(_mm512_add_epi32(
          _mm512_srli_epi32(Texels(base, texture), 1), _mm512_slli_epi32(_mm512_srli_epi32(Texels(layer, texture), 1), 3)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + 640 * q + 644 + x), pixels);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + 640 * q + 964 + x), pixels);
      // Tunnel rows 0 and 1 (pixels 4-643) also stay where they are.
      if (q <= 1) _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + o), pixels);
    }
  }
  // The compiler leaves the upper register halves in use here, which would
  // slow down every SSE instruction after it.
  _mm256_zeroupper();
  // Pixels 2 and 3 of both layers, and pixel 1, which only the second layer draws.
  BasePairs(2, 2, shift);
  LayerPixels(1, 3, layerShift, depthShift);
}
#endif

}  // namespace

// The finale's tunnel, one frame.
void DrawTunnelDoubled() {
#if OXLIN_TUNNEL_AVX512
  if (ActiveCpuLevel() >= CpuLevel::kAvx512) {
    const uint16_t layerShift = LayerShift();
    DrawTunnelDoubledAvx512(BaseShift(), layerShift, static_cast<uint16_t>(layerShift - FrameStepDouble));
    TunnelShiftU = static_cast<uint16_t>(TunnelShiftU + TunnelShiftStep);
    return;
  }
#endif
#if OXLIN_TUNNEL_VECTORS
  if (ActiveCpuLevel() >= CpuLevel::kSse2) {
    const uint16_t layerShift = LayerShift();
    DrawTunnelDoubledSse2(BaseShift(), layerShift, static_cast<uint16_t>(layerShift - FrameStepDouble));
    TunnelShiftU = static_cast<uint16_t>(TunnelShiftU + TunnelShiftStep);
    return;
  }
#endif
  // Both layers, then tunnel row q on screen rows 2q + 2 and 2q + 3, four
  // bytes further on, drawn straight there.
  const uint16_t layerShift = LayerShift();
  DrawTunnelDoubledPlain(BaseShift(), layerShift, static_cast<uint16_t>(layerShift - FrameStepDouble));
  TunnelShiftU = static_cast<uint16_t>(TunnelShiftU + TunnelShiftStep);
}

// The base layer moves both coordinates by -s. (The buffers are taken into
// locals: a byte store could otherwise alias the global pointers.)
void DrawTunnelBase() {
  const uint16_t shift = BaseShift();
  // Pairs from offset `done` up are left to the pair-by-pair loop: all of
  // them without vectors, otherwise the last block (so that loop is in use,
  // and checked, everywhere).
  unsigned done = 2;
#if OXLIN_TUNNEL_VECTORS
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  // Eight pairs (16 pixels) at a time from offset 2.
  const __m128i shiftLanes = _mm_set1_epi16(static_cast<short>(shift));
  const bool vectors = ActiveCpuLevel() >= CpuLevel::kSse2;
  for (; vectors && done + 16 < 32002; done += 16) {
    const __m128i a = MaskedCoordinateLanes(map, done, shiftLanes);
    const __m128i b = MaskedCoordinateLanes(map, done + kDepthWordDistance, shiftLanes);
    const __m128i first = FirstTexelLanes(a, b);
    const __m128i second = SecondTexelLanes(a, b);
    PutBaseQuad(screen + done, texture, LowLanes(first), LowLanes(second));
    PutBaseQuad(screen + done + 8, texture, HighLanes(first), HighLanes(second));
  }
#endif
  BasePairs(done, 32000, shift);
}

// The second layer moves by +2s. Each pixel takes the coordinates of the map
// entry to its right (the high bytes), lowered by a borrow from its own
// entry. The depth word also gets the frame's FrameStepDouble, as the show
// always drew this layer: only its carry reaches the high byte, so it moves
// where that borrow falls and never shifts the layer as a whole.
void AddTunnelLayer() {
  const uint16_t shift = LayerShift();
  const auto depthShift = static_cast<uint16_t>(shift - FrameStepDouble);
  // As in the base layer, pixels from `done` up go one at a time.
  unsigned done = 1;
#if OXLIN_TUNNEL_VECTORS
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  uint8_t* const screen = ScreenBuffer;
  // Sixteen pixels at a time from offset 1, the words at even and at odd
  // distances from the block's start in two sets of lanes.
  const __m128i shiftLanes = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i depthShiftLanes = _mm_set1_epi16(static_cast<short>(depthShift));
  const bool vectors = ActiveCpuLevel() >= CpuLevel::kSse2;
  for (; vectors && done + 16 < 32321; done += 16) {
    const __m128i a = MaskedCoordinateLanes(map, done, shiftLanes);
    const __m128i b = MaskedCoordinateLanes(map, done + kDepthWordDistance, depthShiftLanes);
    const __m128i aNext = MaskedCoordinateLanes(map, done + 1, shiftLanes);
    const __m128i bNext = MaskedCoordinateLanes(map, done + 1 + kDepthWordDistance, depthShiftLanes);
    const __m128i even = SecondTexelLanes(a, b);
    const __m128i odd = SecondTexelLanes(aNext, bNext);
    AddLayerQuad(screen + done, texture, LowLanes(even), LowLanes(odd));
    AddLayerQuad(screen + done + 8, texture, HighLanes(even), HighLanes(odd));
  }
#endif
  LayerPixels(done, 32320, shift, depthShift);
}
