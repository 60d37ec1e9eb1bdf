// The three fillers: one scan converter over a pixel rule, in the wide form
// where the processor runs it and row by row elsewhere.
#include "pipeline/triangle_fillers.h"

#include "pipeline/pixel_rules.h"
#include "pipeline/triangle_scan.h"
#include "pipeline/wide_triangle_scan.h"

namespace {

using triangle_scan::Corner;

// Whether the fillers use the wide scan converter; it is where it can run.
bool useWideScan = FillerPathAvailable(FillerPath::kWide);

// The face by the rule, with the scan converter in use.
template <typename Rule>
void Fill(Corner a, Corner b, Corner c) {
#if OXLIN_HAVE_WIDE_SCAN
  if (useWideScan) return triangle_scan::ScanTriangleWide<Rule>(a, b, c);
#endif
  triangle_scan::ScanTriangle<Rule, triangle_scan::PortableSpanWriter<Rule>>(a, b, c);
}

}  // namespace

// The portable path always; the wide one on x86-64 with the AVX-512 it needs.
bool FillerPathAvailable(FillerPath path) {
  if (path == FillerPath::kPortable) return true;
#if OXLIN_HAVE_WIDE_SCAN
  return triangle_scan::CanScanWide();
#else
  return false;
#endif
}

// An unavailable path leaves the portable one in use.
void UseFillerPath(FillerPath path) {
  useWideScan = path == FillerPath::kWide && FillerPathAvailable(path);
}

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
