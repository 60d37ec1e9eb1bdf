// The zoomer: 8-bit fixed-point steps through ScreenBuffer.
#include "effects/zoomer.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#define OXLIN_ZOOM_SHUFFLES 1
#endif

#include "platform/cpu_level.h"
#include "platform/vga.h"
#include "shell/shared_buffers.h"

namespace {

constexpr int kFirstRow = 4;
constexpr int kRows = 192;
constexpr int kWidth = 320;

// One screen row the way the step rule reads: after each pixel add z to fx,
// and on reaching 256 take 256 off and move one source byte on. Returns fx.
uint16_t ZoomRowStepwise(uint8_t* screen, const uint8_t* source, uint16_t p, uint16_t fx, uint16_t z) {
  for (int x = 0; x < kWidth; ++x) {
    screen[x] = source[p];
    fx = static_cast<uint16_t>(fx + z);
    if (fx >= 256) {
      fx = static_cast<uint16_t>(fx - 256);
      p = static_cast<uint16_t>(p + 1);
    }
  }
  return fx;
}

#if OXLIN_ZOOM_SHUFFLES
// The row of ZoomRowDirect (below) sixteen pixels at a time: with z <= 256
// sixteen pixels come from at most sixteen bytes on from the first one's, so
// one load and one byte shuffle by the offsets floor((fraction + kz) / 256),
// k = 0-15, make them.
__attribute__((target("ssse3"))) uint16_t ZoomRowShuffled(uint8_t* screen, const uint8_t* row, uint16_t fx,
                                                          uint16_t z) {
  const __m128i zs = _mm_set1_epi16(static_cast<short>(z));
  const __m128i firstSteps = _mm_mullo_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), zs);
  const __m128i secondSteps = _mm_add_epi16(firstSteps, _mm_slli_epi16(zs, 3));
  uint32_t sum = fx;
  for (int x = 0; x < kWidth; x += 16) {
    const __m128i fraction = _mm_set1_epi16(static_cast<short>(sum & 0xFF));
    const __m128i offsets = _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(firstSteps, fraction), 8),
                                             _mm_srli_epi16(_mm_add_epi16(secondSteps, fraction), 8));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (sum >> 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + x), _mm_shuffle_epi8(bytes, offsets));
    sum += 16u * z;
  }
  return static_cast<uint16_t>(sum & 0xFF);
}
#endif

// The same row for z <= 256, where fx stays below 256 and the rule never
// needs to take 256 off twice: pixel x is then floor((fx + xz) / 256) bytes
// on, with nothing carried from pixel to pixel but the running sum. The
// window then lies inside the 320 x 200 image (a row starts at offset 62081
// at the most and advances at most 319 bytes), so no offset wraps.
uint16_t ZoomRowDirect(uint8_t* screen, const uint8_t* source, uint16_t p, uint16_t fx, uint16_t z) {
  const uint8_t* row = source + p;
  // At its own size (fx then stays 0) a row is a straight copy.
  if (z == 256 && fx == 0) {
    std::memcpy(screen, row, kWidth);
    return 0;
  }
#if OXLIN_ZOOM_SHUFFLES
  if (ActiveCpuLevel() >= CpuLevel::kSsse3) return ZoomRowShuffled(screen, row, fx, z);
#endif
  uint32_t sum = fx;
  for (int x = 0; x < kWidth; x += 4) {
    screen[x] = row[sum >> 8];
    screen[x + 1] = row[(sum + z) >> 8];
    screen[x + 2] = row[(sum + 2u * z) >> 8];
    screen[x + 3] = row[(sum + 3u * z) >> 8];
    sum += 4u * z;
  }
  return static_cast<uint16_t>(sum & 0xFF);
}

}  // namespace

// The window starts (200z/512) rows and (320z/512) columns before pixel
// (160, 103); fx and fy are cleared once per call, not per row.
void DrawZoom(uint16_t z) {
  const uint8_t* const source = ScreenBuffer;
  uint8_t* screen = VideoMemory() + kWidth * kFirstRow;
  const auto rowsBack = static_cast<uint16_t>((200u * z) / 512u);
  const auto columnsBack = static_cast<uint16_t>((320u * z) / 512u);
  auto rowStart = static_cast<uint16_t>(33120u - 320u * rowsBack - columnsBack);
  uint16_t fx = 0;
  uint16_t fy = 0;
  for (int row = 0; row < kRows; ++row) {
    fx = z <= 256 ? ZoomRowDirect(screen, source, rowStart, fx, z) : ZoomRowStepwise(screen, source, rowStart, fx, z);
    fy = static_cast<uint16_t>(fy + z);
    if (fy >= 256) {
      fy = static_cast<uint16_t>(fy - 256);
      rowStart = static_cast<uint16_t>(rowStart + 320);
    }
    screen += kWidth;
  }
  VgaTouch();
}
