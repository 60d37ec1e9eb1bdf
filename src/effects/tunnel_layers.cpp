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

#include <bit>
#include <cstring>

// The SSE2 loops need nothing that the browser build's SSE2 emulation on
// SIMD128 lacks.
#if defined(__SSE2__)
#include <emmintrin.h>
#define OXLIN_TUNNEL_VECTORS 1
#endif
#if OXLIN_TUNNEL_VECTORS && defined(__x86_64__) && defined(__GNUC__)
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

// The finished frame of DrawTunnelDoubled drawn straight. Where both layers
// draw (offsets 2-32001) a pixel is the base texel halved plus 8 times the
// second layer's halved texel, as drawing one layer after the other leaves
// it. The doubling then shows only pixels 1-643 where they are and pixels
// 4-31683 (tunnel rows 0-98) copied, and a copy never reads a row that
// another copy has written; so each row goes to its two screen rows, and
// pixels 31684-32320, which the copies overwrite, need not be drawn at all.
// drawRow(q, row) puts the 320 pixels of tunnel row q at row; a row is
// drawn into one of two row buffers and copied out while the next one is
// drawn into the other (a copy right after the single-byte stores would
// wait for them).
template <typename RowDrawer>
void DrawDoubledRows(const RowDrawer& drawRow, uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  uint8_t* const screen = ScreenBuffer;
  alignas(16) uint8_t rows[2][320];
  const auto copyOut = [screen, &rows](unsigned q) {
    const uint8_t* const row = rows[q & 1];
    std::memcpy(screen + 640 * q + 644, row, 320);
    std::memcpy(screen + 640 * q + 964, row, 320);
    // Tunnel rows 0 and 1 (pixels 4-643) also stay where they are.
    if (q <= 1) std::memcpy(screen + 320 * q + 4, row, 320);
  };
  for (unsigned q = 0; q <= 98; ++q) {
    drawRow(q, rows[q & 1]);
    if (q > 0) copyOut(q - 1);
  }
  copyOut(98);
  // Pixels 2 and 3 of both layers, and pixel 1, which only the second layer draws.
  BasePairs(2, 2, shift);
  LayerPixels(1, 3, layerShift, depthShift);
}

// The texels of the corner the tunnel reads (u and v 0-63) at 64v + u:
// halved for the base layer, and halved and times 8 (mod 256) for the
// second, so that a pixel of the doubled frame is one of each added.
uint8_t BaseTexels[64 * 64];
uint8_t LayerTexels[64 * 64];

void PrepareTexels() {
  const uint8_t* const texture = Texture128;
  for (unsigned v = 0; v < 64; ++v) {
    for (unsigned u = 0; u < 64; ++u) {
      const auto half = static_cast<uint8_t>(texture[256 * v + u] >> 1);
      BaseTexels[64 * v + u] = half;
      LayerTexels[64 * v + u] = static_cast<uint8_t>(8 * half);
    }
  }
}

// FirstTexel and SecondTexel as indices 64v + u of those tables.
inline uint16_t FirstIndex(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((b & 0x3F) << 6) | (a & 0x3F)); }
inline uint16_t SecondIndex(uint16_t a, uint16_t b) { return static_cast<uint16_t>(((b >> 2) & 0xFC0) | (a >> 8)); }

// One tunnel row's texel indices: the base layer's and the second layer's
// for each of its 320 pixels.
struct RowIndices {
  alignas(16) uint16_t base[320];
  alignas(16) uint16_t layer[320];
};

// The pixels of a row from its indices, read four at a time (fewer loads:
// the look-ups are what the row waits for).
inline void LookUpRow(const RowIndices& indices, uint8_t* row) {
  for (unsigned x = 0; x < 320; x += 4) {
    uint64_t base, layer;
    std::memcpy(&base, indices.base + x, 8);
    std::memcpy(&layer, indices.layer + x, 8);
    for (unsigned k = 0; k < 4; ++k) {
      row[x + k] = static_cast<uint8_t>(BaseTexels[static_cast<uint16_t>(base >> (16 * k))] +
                                        LayerTexels[static_cast<uint16_t>(layer >> (16 * k))]);
    }
  }
}

// Map word at byte k: no offset of a drawn row passes the end of the map,
// so the word needs no wrap.
inline uint16_t RowMapWord(const uint8_t* map, unsigned k) {
  return static_cast<uint16_t>(map[k] | (map[k + 1] << 8));
}

// The indices of tunnel row q, one pair of pixels at a time: the base layer
// and the second layer's even pixel share their map words.
void RowIndicesPlain(const uint8_t* map, unsigned q, uint16_t shift, uint16_t layerShift, uint16_t depthShift,
                     RowIndices& indices) {
  const unsigned start = 320 * q + 4;
  for (unsigned x = 0; x < 320; x += 2) {
    const unsigned o = start + x;
    const uint16_t word = RowMapWord(map, o), depth = RowMapWord(map, o + kDepthWordDistance);
    const uint16_t nextWord = RowMapWord(map, o + 1), nextDepth = RowMapWord(map, o + 1 + kDepthWordDistance);
    const uint16_t a = MaskedCoordinates(word, shift), b = MaskedCoordinates(depth, shift);
    indices.base[x] = FirstIndex(a, b);
    indices.base[x + 1] = SecondIndex(a, b);
    indices.layer[x] = SecondIndex(MaskedCoordinates(word, layerShift), MaskedCoordinates(depth, depthShift));
    indices.layer[x + 1] =
        SecondIndex(MaskedCoordinates(nextWord, layerShift), MaskedCoordinates(nextDepth, depthShift));
  }
}

// MaskedCoordinates of four map words at once, one per 16-bit lane of a
// 64-bit word (little-endian). Each lane's top bit is set before the
// subtraction and the shift's cleared, so no lane borrows from the next;
// the top bit does not reach the bits the mask keeps.
inline uint64_t MaskedCoordinates4(const uint8_t* map, unsigned k, uint64_t shifts) {
  uint64_t words;
  std::memcpy(&words, map + k, 8);
  return ((words | 0x8000800080008000u) - shifts) & 0x3F3F3F3F3F3F3F3Fu;
}

// FirstIndex and SecondIndex in each 16-bit lane of masked coordinates.
inline uint64_t FirstIndex4(uint64_t a, uint64_t b) {
  return ((b & 0x003F003F003F003Fu) << 6) | (a & 0x003F003F003F003Fu);
}
inline uint64_t SecondIndex4(uint64_t a, uint64_t b) {
  return ((b >> 2) & 0x0FC00FC00FC00FC0u) | ((a >> 8) & 0x003F003F003F003Fu);
}

// The pixels of tunnel row q from four pairs of pixels at a time, the
// indices in the lanes of 64-bit words (RowIndicesPlain's steps) and the
// texels looked up from them directly.
void RowPixelsWords(const uint8_t* map, unsigned q, uint16_t shift, uint16_t layerShift, uint16_t depthShift,
                    uint8_t* row) {
  const auto lanes = [](uint16_t s) { return (s & 0x7FFFu) * 0x0001000100010001u; };
  const uint64_t shifts = lanes(shift), layerShifts = lanes(layerShift), depthShifts = lanes(depthShift);
  const unsigned start = 320 * q + 4;
  for (unsigned x = 0; x < 320; x += 8) {
    const unsigned o = start + x;
    const uint64_t a = MaskedCoordinates4(map, o, shifts), b = MaskedCoordinates4(map, o + kDepthWordDistance, shifts);
    const uint64_t first = FirstIndex4(a, b), second = SecondIndex4(a, b);
    const uint64_t even = SecondIndex4(MaskedCoordinates4(map, o, layerShifts),
                                       MaskedCoordinates4(map, o + kDepthWordDistance, depthShifts));
    const uint64_t odd = SecondIndex4(MaskedCoordinates4(map, o + 1, layerShifts),
                                      MaskedCoordinates4(map, o + 1 + kDepthWordDistance, depthShifts));
    for (unsigned k = 0; k < 4; ++k) {
      row[x + 2 * k] = static_cast<uint8_t>(BaseTexels[static_cast<uint16_t>(first >> (16 * k))] +
                                            LayerTexels[static_cast<uint16_t>(even >> (16 * k))]);
      row[x + 2 * k + 1] = static_cast<uint8_t>(BaseTexels[static_cast<uint16_t>(second >> (16 * k))] +
                                                LayerTexels[static_cast<uint16_t>(odd >> (16 * k))]);
    }
  }
}

// Each row's indices, then its texels; on little-endian machines both from
// four map words at a time.
void DrawTunnelDoubledPlain(uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  PrepareTexels();
  const uint8_t* const map = TunnelMap;
  if constexpr (std::endian::native == std::endian::little) {
    DrawDoubledRows([&](unsigned q, uint8_t* row) { RowPixelsWords(map, q, shift, layerShift, depthShift, row); },
                    shift, layerShift, depthShift);
  } else {
    RowIndices indices;
    DrawDoubledRows(
        [&](unsigned q, uint8_t* row) {
          RowIndicesPlain(map, q, shift, layerShift, depthShift, indices);
          LookUpRow(indices, row);
        },
        shift, layerShift, depthShift);
  }
}

#if OXLIN_TUNNEL_VECTORS
// FirstIndex and SecondIndex of eight coordinate pairs.
inline __m128i FirstIndexLanes(__m128i a, __m128i b) {
  const __m128i low = _mm_set1_epi16(0x3F);
  return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low), 6), _mm_and_si128(a, low));
}
inline __m128i SecondIndexLanes(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi16(b, 2), _mm_set1_epi16(0xFC0)), _mm_srli_epi16(a, 8));
}

// The indices of tunnel row q, sixteen pixels at a time: the lanes of the
// pairs' first and second pixels (and of the even and odd ones) interleaved
// into pixel order.
void RowIndicesSse2(const uint8_t* map, unsigned q, __m128i shift, __m128i layerShift, __m128i depthShift,
                    RowIndices& indices) {
  const unsigned start = 320 * q + 4;
  for (unsigned x = 0; x < 320; x += 16) {
    const unsigned o = start + x;
    const __m128i a = MaskedCoordinateLanes(map, o, shift);
    const __m128i b = MaskedCoordinateLanes(map, o + kDepthWordDistance, shift);
    const __m128i first = FirstIndexLanes(a, b), second = SecondIndexLanes(a, b);
    const __m128i even = SecondIndexLanes(MaskedCoordinateLanes(map, o, layerShift),
                                          MaskedCoordinateLanes(map, o + kDepthWordDistance, depthShift));
    const __m128i odd = SecondIndexLanes(MaskedCoordinateLanes(map, o + 1, layerShift),
                                         MaskedCoordinateLanes(map, o + 1 + kDepthWordDistance, depthShift));
    auto* const base = reinterpret_cast<__m128i*>(indices.base + x);
    auto* const layer = reinterpret_cast<__m128i*>(indices.layer + x);
    _mm_store_si128(base, _mm_unpacklo_epi16(first, second));
    _mm_store_si128(base + 1, _mm_unpackhi_epi16(first, second));
    _mm_store_si128(layer, _mm_unpacklo_epi16(even, odd));
    _mm_store_si128(layer + 1, _mm_unpackhi_epi16(even, odd));
  }
}

// The row's indices formed in vector lanes, the texels looked up one by one.
void DrawTunnelDoubledSse2(uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  PrepareTexels();
  const uint8_t* const map = TunnelMap;
  const __m128i baseLanes = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i layerLanes = _mm_set1_epi16(static_cast<short>(layerShift));
  const __m128i depthLanes = _mm_set1_epi16(static_cast<short>(depthShift));
  RowIndices indices;
  DrawDoubledRows(
      [&](unsigned q, uint8_t* row) {
        RowIndicesSse2(map, q, baseLanes, layerLanes, depthLanes, indices);
        LookUpRow(indices, row);
      },
      shift, layerShift, depthShift);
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

// Tunnel row q, sixteen pixels at a time, the texels fetched by gathers.
__attribute__((target("avx512f"))) void DrawRowAvx512(const uint8_t* map, const uint8_t* texture, unsigned q,
                                                       __m128i baseLanes, __m128i layerLanes, __m128i depthLanes,
                                                       uint8_t* row) {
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), pixels);
  }
  // The compiler leaves the upper register halves in use here, which would
  // slow down every SSE instruction after it.
  _mm256_zeroupper();
}

// Sixteen pixels at a time, the texels fetched by gathers.
void DrawTunnelDoubledAvx512(uint16_t shift, uint16_t layerShift, uint16_t depthShift) {
  const uint8_t* const map = TunnelMap;
  const uint8_t* const texture = Texture128;
  const __m128i baseLanes = _mm_set1_epi16(static_cast<short>(shift));
  const __m128i layerLanes = _mm_set1_epi16(static_cast<short>(layerShift));
  const __m128i depthLanes = _mm_set1_epi16(static_cast<short>(depthShift));
  DrawDoubledRows(
      [&](unsigned q, uint8_t* row) { DrawRowAvx512(map, texture, q, baseLanes, layerLanes, depthLanes, row); },
      shift, layerShift, depthShift);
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
