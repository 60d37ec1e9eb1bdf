// The three fillers: one scan converter over a pixel rule, in the wide form
// where the processor runs it and row by row elsewhere.
#include "pipeline/triangle_fillers.h"

#include "pipeline/pixel_rules.h"
#include "pipeline/triangle_scan.h"
#include "pipeline/triangle_scan_avx2.h"
#include "pipeline/wide_triangle_scan.h"
#include "platform/cpu_level.h"

namespace {

using triangle_scan::Corner;

// The face by the rule, with the scan converter of the active level.
template <typename Rule>
void Fill(Corner a, Corner b, Corner c) {
#if OXLIN_HAVE_WIDE_SCAN
  if (ActiveCpuLevel() >= CpuLevel::kAvx512) return triangle_scan::ScanTriangleWide<Rule>(a, b, c);
#endif
#if OXLIN_HAVE_AVX2_SCAN
  if (ActiveCpuLevel() >= CpuLevel::kAvx2) return triangle_scan::ScanTriangleAvx2<Rule>(a, b, c);
#endif
  triangle_scan::ScanTriangle<Rule, triangle_scan::PortableSpanWriter<Rule>>(a, b, c);
}

}  // namespace

// Texels of the 128-wide map.
void FillTexTriangle128(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  Fill<Texel128Rule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}

// Texels of the 256-wide map.
void FillTexTriangle256(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  Fill<Texel256Rule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}

// The 128-wide map read at an offset given by what is already drawn.
void FillShadeTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  Fill<ShadeRule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}
