// The tunnel and the greetings: a textured tunnel in the coarse 80-row
// display, seen through a window that drifts along an ellipse, with one
// greeting glowing over it every four rows from position 12 on, then a fade
// to black after the 44th.
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/embedded_data.h"
#include "effects/packed_images.h"
#include "effects/text.h"
#include "effects/tunnel_layers.h"
#include "platform/cpu_level.h"
#include "platform/vga.h"
#include "scenes/palette_scaling.h"
#include "scenes/random.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "shell/frame_clock.h"
#include "shell/palettes.h"
#include "shell/program_sequence.h"
#include "shell/screen_output.h"
#include "shell/shared_buffers.h"

uint16_t WindowAngle = 0;
int16_t WindowX = 0;
int16_t WindowY = 0;
int16_t WhiteLevel = 0;
int16_t TunnelFadeLevel = 0;
uint16_t GreetingCounter = 0;
int16_t GreetingX = 0;
int16_t GreetingY = 0;
bool GreetingBeatSeen = false;

namespace {

constexpr int16_t kFullBrightness = 64;
constexpr uint16_t kDepthPlane = 32000;  // offset of the depth plane in TunnelMap
constexpr int kPictureRows = 100;        // Texture128 as a 320 x 100 image
constexpr int kWindowWidth = 160;

uint8_t Min63(int value) { return static_cast<uint8_t>(value > 63 ? 63 : value); }

// SparePalette: 8 levels of the 16-colour title ramp, green and blue raised
// by 8 per level. BasePalette: the flash, 2.5 times as bright. ShownPalette: black.
void BuildTunnelPalettes() {
  std::memset(BasePalette, 0, kPaletteBytes);
  for (int c = 0; c < 16; ++c) {
    BasePalette[3 * c] = static_cast<uint8_t>(4 * c);
    BasePalette[3 * c + 2] = static_cast<uint8_t>(3 * c);
  }
  std::memcpy(ShownPalette, BasePalette, kPaletteBytes);
  for (int level = 1; level <= 7; ++level) {
    for (int c = 0; c < 16; ++c) {
      const uint8_t* ramp = ShownPalette + 3 * c;
      uint8_t* entry = ShownPalette + 3 * (16 * level + c);
      entry[0] = ramp[0];
      entry[1] = Min63(ramp[1] + 8 * level);
      entry[2] = Min63(ramp[2] + 8 * level);
    }
  }
  std::memcpy(SparePalette, ShownPalette, kPaletteBytes);
  std::memset(ShownPalette, 0, kPaletteBytes);
  // Entry 0 stays black, which the formula gives as well.
  for (int i = 3; i < kPaletteBytes; ++i) {
    BasePalette[i] = Min63(static_cast<int>(std::trunc(SparePalette[i] * 2.5L)));
  }
}

// The 16-bit little-endian word of a map at offset k (k + 1 wraps).
uint16_t MapWord(const uint8_t* map, uint16_t k) {
  return static_cast<uint16_t>(map[k] | (map[static_cast<uint16_t>(k + 1)] << 8));
}

// Four steps' pixels: the texels at the four 16-bit offsets of `firsts` and
// of `seconds`, a step's two pixels side by side.
inline void LookUpFourSteps(const uint8_t* texture, uint64_t firsts, uint64_t seconds, uint8_t* pixel) {
  for (int k = 0; k < 4; ++k) {
    pixel[2 * k] = texture[static_cast<uint16_t>(firsts >> (16 * k))];
    pixel[2 * k + 1] = texture[static_cast<uint16_t>(seconds >> (16 * k))];
  }
}

// The scene's own tunnel lookup: map rows 1-99 become ScreenBuffer rows 0-98,
// two entries per step, the shifts added to each word as a whole (a carry out
// of the first entry raises the second). The buffers are held in locals so
// that the stores do not make the compiler reload them. Steps at 320 and
// above write below offset 64000 and do not depend on each other, so from the
// SSE2 level up their texture offsets are formed eight words at a time in
// 16-bit lanes (the same wrapping addition and masks), and at the plain
// level four at a time in 64-bit words; the steps below 320, whose pixels
// wrap to the end of the buffer, go one by one.
void DrawTunnelWindowSource() {
  const uint8_t* map = TunnelMap;
  const uint8_t* texture = Texture256;
  uint8_t* screen = ScreenBuffer;
  auto shiftU = static_cast<uint16_t>((TunnelShiftU & 0xFFu) * 257u);
  auto shiftV = static_cast<uint16_t>((TunnelShiftV & 0xFFu) * 257u);
  uint16_t scalarFrom = 31998;
#if defined(__SSE2__)
  if (ActiveCpuLevel() >= CpuLevel::kSse2) {
    const __m128i shiftULanes = _mm_set1_epi16(static_cast<short>(shiftU));
    const __m128i shiftVLanes = _mm_set1_epi16(static_cast<short>(shiftV));
    const __m128i maskU = _mm_set1_epi16(0x7F7F), maskV = _mm_set1_epi16(0x3F3F);
    for (unsigned o = 320; o < 32000; o += 16) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + o));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + o + kDepthPlane));
      a = _mm_and_si128(_mm_add_epi16(a, shiftULanes), maskU);
      b = _mm_and_si128(_mm_add_epi16(b, shiftVLanes), maskV);
      // First entries: (b low) * 256 + a low; second: (b high) * 256 + a high.
      const __m128i first = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_and_si128(a, _mm_set1_epi16(0xFF)));
      const __m128i second = _mm_or_si128(_mm_and_si128(b, _mm_set1_epi16(static_cast<short>(0xFF00))),
                                          _mm_srli_epi16(a, 8));
      uint8_t* pixel = screen + o - 320;
      for (int half = 0; half < 2; ++half) {
        const auto firsts = static_cast<uint64_t>(_mm_cvtsi128_si64(half == 0 ? first : _mm_unpackhi_epi64(first, first)));
        const auto seconds = static_cast<uint64_t>(_mm_cvtsi128_si64(half == 0 ? second : _mm_unpackhi_epi64(second, second)));
        LookUpFourSteps(texture, firsts, seconds, pixel + 8 * half);
      }
    }
    scalarFrom = 318;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // The plain level's form of the same steps: four map words at a time in
    // one 64-bit word. The masks keep only bits 0-14 of each 16-bit sum, and
    // those never depend on a neighbouring word, so the sums are taken on
    // the words' low 15 bits and nothing carries across.
    if (scalarFrom > 318) {
      constexpr uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFu, kLowBytes = 0x00FF00FF00FF00FFu;
      const uint64_t shiftsU = (shiftU & 0x7FFFu) * 0x0001000100010001u;
      const uint64_t shiftsV = (shiftV & 0x7FFFu) * 0x0001000100010001u;
      for (unsigned o = 320; o < 32000; o += 8) {
        uint64_t a, b;
        std::memcpy(&a, map + o, 8);
        std::memcpy(&b, map + o + kDepthPlane, 8);
        a = ((a & kLow15) + shiftsU) & 0x7F7F7F7F7F7F7F7Fu;
        b = ((b & kLow15) + shiftsV) & 0x3F3F3F3F3F3F3F3Fu;
        const uint64_t firsts = ((b & kLowBytes) << 8) | (a & kLowBytes);
        const uint64_t seconds = (b & ~kLowBytes) | ((a >> 8) & kLowBytes);
        LookUpFourSteps(texture, firsts, seconds, screen + o - 320);
      }
      scalarFrom = 318;
    }
  }
  for (uint16_t o = scalarFrom; o >= 2; o = static_cast<uint16_t>(o - 2)) {
    auto a = static_cast<uint16_t>((MapWord(map, o) + shiftU) & 0x7F7F);
    auto b = static_cast<uint16_t>((MapWord(map, static_cast<uint16_t>(o + kDepthPlane)) + shiftV) & 0x3F3F);
    auto pixel = static_cast<uint16_t>(o - 320);
    screen[pixel] = texture[((b & 0xFFu) << 8) | (a & 0xFFu)];
    screen[static_cast<uint16_t>(pixel + 1)] = texture[(b & 0xFF00u) | (a >> 8)];
  }
}

// The window origin on its ellipse around the tunnel image; real arithmetic
// with the literals 57.3, 80 and 10, in double precision. Apart from angle 0
// (exactly 80 and 0) no angle of 0-360 brings either product within 6e-8 of
// an integer (the closest is 10 sin at 90 degrees), far more than the last
// bits in which two maths libraries may differ, so every run truncates alike.
void PlaceWindow() {
  double radians = WindowAngle / 57.3;
  WindowX = static_cast<int16_t>(80 - static_cast<int>(std::trunc(80.0 * std::cos(radians))));
  WindowY = static_cast<int16_t>(10 + static_cast<int>(std::trunc(10.0 * std::sin(radians))));
}

// Texture128 as a 320 x 100 picture: the 160-pixel window, every pixel doubled.
void CopyWindowDoubled() {
  const uint8_t* window = ScreenBuffer + 320 * WindowY + WindowX;
  uint8_t* picture = Texture128;
  for (int r = 0; r < kPictureRows; ++r) {
    const uint8_t* source = window + 320 * r;
    uint8_t* target = picture + 320 * r;
    for (int k = 0; k < kWindowWidth; ++k) {
      target[2 * k] = source[k];
      target[2 * k + 1] = source[k];
    }
  }
}

// Rows 3-99 of the 100-row picture to the same screen rows, as the
// letterbox copy does for full-height images.
void PresentPictureRows() {
  std::memcpy(VideoMemory() + 960, Texture128 + 960, 320 * kPictureRows - 960);
  VgaTouch();
}

}  // namespace

// Set-up, then frames until the final fade has gone below 0.
void SceneTunnel() {
  CurrentSceneName = "tunnel";
  std::memset(BasePalette, 63, kPaletteBytes);
  WaitRetrace();
  UploadPalette(BasePalette);  // the screen goes white
  SetScanLineRepeat(5);        // only rows 0-79 show, each five scan lines tall
  SetSyncPolarity();
  ClearBuffer(Texture256, 65535);
  UnpackNibbles(PackedTexture, Texture256, 0);
  BuildTunnelPalettes();
  GreetingCounter = 0;
  WhiteLevel = 63;
  TunnelFadeLevel = kFullBrightness;
  GreetingBeatSeen = false;
  WindowAngle = 22;

  for (;;) {
    NextFrame();
    if (WhiteLevel > 0) {
      WhiteLevel = static_cast<int16_t>(WhiteLevel - (FrameStepHalf >> 1));
      if (WhiteLevel < 0) WhiteLevel = 0;
      for (int i = 0; i < kPaletteBytes; ++i) ShownPalette[i] = Min63(SparePalette[i] + WhiteLevel);
    }
    if ((PatternRow & 3) >= 2) GreetingBeatSeen = false;
    if (SongPosition > 11 && (PatternRow & 3) == 0 && !GreetingBeatSeen) {
      GreetingX = static_cast<int16_t>(Random(160));
      GreetingY = static_cast<int16_t>(Random(35) + 5);
      ++GreetingCounter;
      // No flash once the final fade has begun.
      if (TunnelFadeLevel == kFullBrightness) UploadPalette(BasePalette);
      GreetingBeatSeen = true;
    } else {
      UploadPalette(ShownPalette);
    }
    DrawTunnelWindowSource();
    TunnelShiftU = static_cast<uint16_t>(TunnelShiftU + (FrameStepHalf >> 1));
    TunnelShiftV = static_cast<uint16_t>(TunnelShiftV - (FrameStep4 + 1u));
    WindowAngle = static_cast<uint16_t>(WindowAngle + FrameStepHalf);
    if (WindowAngle > 360) WindowAngle = static_cast<uint16_t>(WindowAngle - 360);
    PlaceWindow();
    WaitRetrace();
    CopyWindowDoubled();
    if (GreetingCounter >= 1 && GreetingCounter <= kGreetingCount) {
      // Drawn anew each frame at the same place, fixed while the window drifts.
      DrawTextGlow(Texture128, kTexture128Bytes, GreetingX, GreetingY,
                   Greetings + kGreetingRecordBytes * (GreetingCounter - 1));
    }
    PresentPictureRows();
    if (GreetingCounter > kGreetingCount) {
      ScalePalette(ShownPalette, SparePalette, 0, 256, static_cast<uint16_t>(TunnelFadeLevel), 6, 255);
      TunnelFadeLevel = static_cast<int16_t>(TunnelFadeLevel - FrameStepHalf);
    }
    if (TunnelFadeLevel < 0) return;
  }
}
