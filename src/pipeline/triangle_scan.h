// The fillers' scan converter, one row at a time, over a pixel rule and a
// span writer: the portable fillers, and the wide path's rare faces (tall or
// wide beyond its reciprocal table).
//
//   ScanTriangle<Texel128Rule, PortableSpanWriter<Texel128Rule>>(a, b, c);
//
// Corners sorted by y (equal y keep their order), faces wholly off the
// screen rejected, 16.16 slopes by truncating division, rows y1..y3 between
// the long edge (1->3) and the short edges (1->2, then 2->3 without a reset
// at y2), span ends rounded half up, texture steps from the unclipped ends.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "pipeline/pixel_rules.h"
#include "pipeline/wrapping_arithmetic.h"
#include "shell/shared_buffers.h"

namespace triangle_scan {

inline constexpr int32_t kLastColumn = 319;
inline constexpr int32_t kLastRow = 199;

struct Corner {
  int16_t x, y, u, v;
};

// x, u and v of an edge in 16.16.
struct EdgePoint {
  int32_t x, u, v;
};

struct Slope {
  int32_t dx, du, dv;
};

// A face after sorting, with its three edges' steps.
struct SortedFace {
  Corner c1, c2, c3;
  Slope s12, s23, s13;
};

// The span writer of machines without a wider one: pixel by pixel.
template <typename Rule>
struct PortableSpanWriter {
  // n >= 1 pixels from `pixels` on; (u, v) is the first pixel's coordinate.
  [[gnu::always_inline]] static inline void Draw(const uint8_t* texture, uint8_t* pixels,
                                                 int32_t n, int32_t u, int32_t v, int32_t du,
                                                 int32_t dv) {
    for (int32_t i = 0; i < n; ++i) {
      pixels[i] = RulePixel<Rule>(texture, pixels[i], u, v);
      u = Add32(u, du);
      v = Add32(v, dv);
    }
  }
};

// Sorted by y; only a strictly greater y exchanges.
[[gnu::always_inline]] inline void SortCorners(Corner& c1, Corner& c2, Corner& c3) {
  if (c1.y > c2.y) std::swap(c1, c2);
  if (c1.y > c3.y) std::swap(c1, c3);
  if (c2.y > c3.y) std::swap(c2, c3);
}

// Whether sorted corners leave nothing on the screen.
[[gnu::always_inline]] inline bool Rejected(const Corner& c1, const Corner& c2, const Corner& c3) {
  return c1.y > kLastRow || c3.y < 0 || (c1.x < 0 && c2.x < 0 && c3.x < 0) ||
         (c1.x > kLastColumn && c2.x > kLastColumn && c3.x > kLastColumn);
}

// A corner's x, u and v times 65536.
inline EdgePoint FixedPoint(const Corner& c) {
  return {Shl32(c.x, 16), Shl32(c.u, 16), Shl32(c.v, 16)};
}

// Per-row steps from one corner to another, 0 for a flat edge. Most edges
// of small faces span a single row, where the quotients are the differences.
[[gnu::always_inline]] inline Slope SlopeBetween(const Corner& from, const Corner& to) {
  if (from.y == to.y) return {0, 0, 0};
  const int32_t rows = to.y - from.y;
  const EdgePoint a = FixedPoint(from), b = FixedPoint(to);
  const Slope difference{Sub32(b.x, a.x), Sub32(b.u, a.u), Sub32(b.v, a.v)};
  if (rows == 1) return difference;
  return {difference.dx / rows, difference.du / rows, difference.dv / rows};
}

// The edge moved on by `rows` rows at once, as that many single steps would.
inline void Advance(EdgePoint& edge, const Slope& slope, int32_t rows) {
  edge.x = Add32(edge.x, Mul32(slope.dx, rows));
  edge.u = Add32(edge.u, Mul32(slope.du, rows));
  edge.v = Add32(edge.v, Mul32(slope.dv, rows));
}

// floor(x / 65536 + 1/2) without the overflow of adding a half first.
inline int32_t RoundToPixel(int32_t x) { return (x >> 16) + ((x >> 15) & 1); }

// One row between the two edges. The texture steps are only worked out when
// a second pixel needs them; pixels left of column 0 are stepped over in
// one go, with the u and v they would have advanced by.
template <typename Rule, typename Writer>
[[gnu::always_inline]] inline void DrawSpan(const uint8_t* texture, uint8_t* row,
                                            const EdgePoint& longEdge, const EdgePoint& shortEdge) {
  const EdgePoint& left = longEdge.x < shortEdge.x ? longEdge : shortEdge;
  const EdgePoint& right = longEdge.x < shortEdge.x ? shortEdge : longEdge;
  const int32_t xl = RoundToPixel(left.x), xr = RoundToPixel(right.x);
  const int32_t last = std::min(xr, kLastColumn);
  if (xl > last || last < 0) return;
  const int32_t width = xr - xl + 1;  // at least 1: left x <= right x
  if (width == 1) {
    row[xl] = RulePixel<Rule>(texture, row[xl], left.u, left.v);
    return;
  }
  const int32_t du = Sub32(right.u, left.u) / width;
  const int32_t dv = Sub32(right.v, left.v) / width;
  const int32_t first = std::max(xl, 0), skipped = first - xl;
  Writer::Draw(texture, row + first, last - first + 1, Add32(left.u, Mul32(du, skipped)),
               Add32(left.v, Mul32(dv, skipped)), du, dv);
}

// The edges as they stand at row y1 + k: k steps along the long edge, and
// along the short edges min(k, y2 - y1) steps of the first, the rest of the
// second (the short edge starts at corner 2 when y1 = y2).
[[gnu::always_inline]] inline void EdgesAtRow(const SortedFace& f, int32_t k, EdgePoint& longEdge,
                                              EdgePoint& shortEdge) {
  const int32_t onFirstShortEdge = std::min<int32_t>(k, f.c2.y - f.c1.y);
  longEdge = FixedPoint(f.c1);
  shortEdge = FixedPoint(f.c1.y == f.c2.y ? f.c2 : f.c1);
  Advance(longEdge, f.s13, k);
  Advance(shortEdge, f.s12, onFirstShortEdge);
  Advance(shortEdge, f.s23, k - onFirstShortEdge);
}

// Rows yFrom..yTo (both on the screen) of a sorted face.
template <typename Rule, typename Writer>
[[gnu::always_inline]] inline void ScanRows(const SortedFace& f, int32_t yFrom, int32_t yTo) {
  EdgePoint longEdge, shortEdge;
  EdgesAtRow(f, yFrom - f.c1.y, longEdge, shortEdge);
  // Fetched once: a pixel store could otherwise alias the global pointers.
  const uint8_t* texture = Rule::Texture();
  uint8_t* row = ScreenBuffer + 320 * yFrom;
  for (int32_t y = yFrom; y <= yTo; ++y, row += 320) {
    DrawSpan<Rule, Writer>(texture, row, longEdge, shortEdge);
    Advance(longEdge, f.s13, 1);
    Advance(shortEdge, y < f.c2.y ? f.s12 : f.s23, 1);
  }
}

// Sort, reject, then scan rows y1..y3 (at most to row 199).
template <typename Rule, typename Writer>
[[gnu::always_inline]] inline void ScanTriangle(Corner c1, Corner c2, Corner c3) {
  SortCorners(c1, c2, c3);
  if (Rejected(c1, c2, c3)) return;
  const SortedFace f{c1, c2, c3, SlopeBetween(c1, c2), SlopeBetween(c2, c3), SlopeBetween(c1, c3)};
  ScanRows<Rule, Writer>(f, std::max<int32_t>(c1.y, 0), std::min<int32_t>(c3.y, kLastRow));
}

}  // namespace triangle_scan
