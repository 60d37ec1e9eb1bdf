// One scan converter for the three fillers; they differ only in the rule
// that turns (u, v) and the old pixel into the new pixel.
#include "pipeline/triangle_fillers.h"

#include <algorithm>
#include <utility>

#include "pipeline/wrapping_arithmetic.h"
#include "shell/shared_buffers.h"

namespace {

constexpr int32_t kLastColumn = 319;
constexpr int32_t kLastRow = 199;
constexpr uint32_t kTexture128Mask = kTexture128Bytes - 1;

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

// Each rule names its texture (fetched once per span: the pixel stores could
// otherwise alias the global pointer) and makes a pixel from the texel
// address parts and the old pixel.

// Texel (u >> 16, v >> 16) of the 128-wide map. The address is taken
// modulo 65536 and then, to stay inside the 32 KiB map, modulo 32768.
struct Texel128Rule {
  static const uint8_t* Texture() { return Texture128; }
  static uint8_t Pixel(const uint8_t* texture, uint8_t, int32_t u, int32_t v) {
    uint32_t t = (static_cast<uint32_t>(v >> 16) << 7) + static_cast<uint32_t>(u >> 16);
    return texture[t & kTexture128Mask];
  }
};

// Texel of the 256-wide map: every 16-bit address is inside it.
struct Texel256Rule {
  static const uint8_t* Texture() { return Texture256; }
  static uint8_t Pixel(const uint8_t* texture, uint8_t, int32_t u, int32_t v) {
    uint32_t t = (static_cast<uint32_t>(v >> 16) << 8) + static_cast<uint32_t>(u >> 16);
    return texture[t & 0xFFFFu];
  }
};

// The old pixel shifts the texel address along the row; the result is
// offset by half the palette.
struct ShadeRule {
  static const uint8_t* Texture() { return Texture128; }
  static uint8_t Pixel(const uint8_t* texture, uint8_t old, int32_t u, int32_t v) {
    uint32_t t = (static_cast<uint32_t>(v >> 16) << 7) + static_cast<uint32_t>(u >> 16) + old;
    return static_cast<uint8_t>(texture[t & 0xFFFFu & kTexture128Mask] + 128);
  }
};

// A corner's x, u and v times 65536.
EdgePoint FixedPoint(const Corner& c) {
  return {Shl32(c.x, 16), Shl32(c.u, 16), Shl32(c.v, 16)};
}

// Per-row steps from one corner to another, 0 for a flat edge. Most edges
// of small faces span a single row, where the quotients are the differences.
// Always inlined: as a call, returning the three steps costs a fifth of a
// small face's time.
[[gnu::always_inline]] inline Slope SlopeBetween(const Corner& from, const Corner& to) {
  if (from.y == to.y) return {0, 0, 0};
  int32_t rows = to.y - from.y;
  EdgePoint a = FixedPoint(from), b = FixedPoint(to);
  Slope difference{Sub32(b.x, a.x), Sub32(b.u, a.u), Sub32(b.v, a.v)};
  if (rows == 1) return difference;
  return {difference.dx / rows, difference.du / rows, difference.dv / rows};
}

// The edge moved on by `rows` rows at once, as that many single steps would.
void Advance(EdgePoint& edge, const Slope& slope, int32_t rows) {
  edge.x = Add32(edge.x, Mul32(slope.dx, rows));
  edge.u = Add32(edge.u, Mul32(slope.du, rows));
  edge.v = Add32(edge.v, Mul32(slope.dv, rows));
}

// floor(x / 65536 + 1/2) without the overflow of adding a half first.
int32_t RoundToPixel(int32_t x) { return (x >> 16) + ((x >> 15) & 1); }

// One row between the two edges. The texture steps are only worked out when
// a second pixel needs them (the two divisions are most of a short span's
// cost); pixels left of column 0 are stepped over in one go, with the u and
// v they would have advanced by.
template <typename Rule>
void DrawSpan(int32_t y, const EdgePoint& longEdge, const EdgePoint& shortEdge) {
  const EdgePoint& left = longEdge.x < shortEdge.x ? longEdge : shortEdge;
  const EdgePoint& right = longEdge.x < shortEdge.x ? shortEdge : longEdge;
  const int32_t xl = RoundToPixel(left.x), xr = RoundToPixel(right.x);
  const int32_t last = std::min(xr, kLastColumn);
  if (xl > last || last < 0) return;
  uint8_t* row = ScreenBuffer + 320 * y;
  const uint8_t* texture = Rule::Texture();
  const int32_t width = xr - xl + 1;  // at least 1: left x <= right x
  if (width == 1) {
    row[xl] = Rule::Pixel(texture, row[xl], left.u, left.v);
    return;
  }
  const int32_t du = Sub32(right.u, left.u) / width;
  const int32_t dv = Sub32(right.v, left.v) / width;
  int32_t x = xl, u = left.u, v = left.v;
  if (x < 0) {
    u = Add32(u, Mul32(du, -x));
    v = Add32(v, Mul32(dv, -x));
    x = 0;
  }
  for (; x <= last; ++x) {
    row[x] = Rule::Pixel(texture, row[x], u, v);
    u = Add32(u, du);
    v = Add32(v, dv);
  }
}

// Sort, reject, then scan rows y1..y3 (at most to row 199).
template <typename Rule>
void ScanTriangle(Corner c1, Corner c2, Corner c3) {
  if (c1.y > c2.y) std::swap(c1, c2);
  if (c1.y > c3.y) std::swap(c1, c3);
  if (c2.y > c3.y) std::swap(c2, c3);
  if (c1.y > kLastRow || c3.y < 0) return;
  if (c1.x < 0 && c2.x < 0 && c3.x < 0) return;
  if (c1.x > kLastColumn && c2.x > kLastColumn && c3.x > kLastColumn) return;

  const Slope s12 = SlopeBetween(c1, c2), s23 = SlopeBetween(c2, c3), s13 = SlopeBetween(c1, c3);
  EdgePoint longEdge = FixedPoint(c1);
  EdgePoint shortEdge = c1.y == c2.y ? FixedPoint(c2) : FixedPoint(c1);

  int32_t y = c1.y;
  if (y < 0) {
    // Rows above the screen only move the edges: all of them on the long
    // edge, those above y2 on the first short edge, the rest on the second.
    int32_t hidden = -y;
    int32_t onFirstShortEdge = std::min<int32_t>(c2.y, 0) - y;
    Advance(longEdge, s13, hidden);
    Advance(shortEdge, s12, onFirstShortEdge);
    Advance(shortEdge, s23, hidden - onFirstShortEdge);
    y = 0;
  }
  const int32_t lastRow = std::min<int32_t>(c3.y, kLastRow);
  for (; y <= lastRow; ++y) {
    DrawSpan<Rule>(y, longEdge, shortEdge);
    Advance(longEdge, s13, 1);
    Advance(shortEdge, y < c2.y ? s12 : s23, 1);
  }
}

}  // namespace

// Texels of the 128-wide map.
void FillTexTriangle128(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  ScanTriangle<Texel128Rule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}

// Texels of the 256-wide map.
void FillTexTriangle256(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                        int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  ScanTriangle<Texel256Rule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}

// The 128-wide map read at an offset given by what is already drawn.
void FillShadeTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                       int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3) {
  ScanTriangle<ShadeRule>({x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3});
}
