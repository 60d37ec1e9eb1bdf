// The literal transcription of the filler's steps.
#include "reference_filler.h"

#include <utility>

#include "shell/shared_buffers.h"

namespace {

// Keeps the low 32 bits and reads them as signed, so 2^31 becomes -2^31.
int64_t Wrap32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
}

int64_t Modulo(int64_t value, int64_t m) { return ((value % m) + m) % m; }

// Rounds toward minus infinity where / truncates: -1 gives -1, not 0, so a coordinate just below
// zero lands in texel or pixel -1.
int64_t FloorDiv65536(int64_t value) {
  int64_t q = value / 65536;
  return (value % 65536 != 0 && value < 0) ? q - 1 : q;
}

struct Point {
  int64_t x, y, u, v;
};

struct Accumulator {
  int64_t x, u, v;
};

// (end - start) / rows in 32 bits, truncating; 0 for a flat edge.
int64_t Slope(int64_t start, int64_t end, int64_t rows) {
  if (rows == 0) return 0;
  // The difference wraps before the division: from 32767 to -32768 in 16.16 it is -65535 * 65536,
  // which wraps to +65536, so the edge steps the other way.
  return Wrap32(Wrap32(end - start) / rows);
}

uint8_t NewPixel(PixelRule rule, uint8_t old, int64_t u, int64_t v) {
  int64_t tu = FloorDiv65536(u), tv = FloorDiv65536(v);
  switch (rule) {
    case PixelRule::kTexel128:
      // tu is not masked to the row, so tu = 128 reads the first texel of the next row.
      return Texture128[Modulo(Modulo(tv * 128 + tu, 65536), 32768)];
    case PixelRule::kTexel256:
      return Texture256[Modulo(tv * 256 + tu, 65536)];
    case PixelRule::kShade:
      return static_cast<uint8_t>(
          (Texture128[Modulo(Modulo(tv * 128 + tu + old, 65536), 32768)] + 128) % 256);
  }
  return old;
}

}  // namespace

// Steps 1 to 7 as written.
void ReferenceFill(PixelRule rule, uint8_t* screen, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   int16_t x3, int16_t y3, int16_t u1, int16_t v1, int16_t u2, int16_t v2,
                   int16_t u3, int16_t v3) {
  Point c1{x1, y1, u1, v1}, c2{x2, y2, u2, v2}, c3{x3, y3, u3, v3};
  // 1. Sort by y.
  if (c1.y > c2.y) std::swap(c1, c2);
  if (c1.y > c3.y) std::swap(c1, c3);
  if (c2.y > c3.y) std::swap(c2, c3);
  // 2. Reject.
  if (c1.y > 199 || c3.y < 0) return;
  if (c1.x < 0 && c2.x < 0 && c3.x < 0) return;
  if (c1.x > 319 && c2.x > 319 && c3.x > 319) return;
  // 3. To 16.16.
  for (Point* c : {&c1, &c2, &c3}) {
    c->x = Wrap32(c->x * 65536);
    c->u = Wrap32(c->u * 65536);
    c->v = Wrap32(c->v * 65536);
  }
  // 4. Slopes.
  Accumulator s12{Slope(c1.x, c2.x, c2.y - c1.y), Slope(c1.u, c2.u, c2.y - c1.y),
                  Slope(c1.v, c2.v, c2.y - c1.y)};
  Accumulator s23{Slope(c2.x, c3.x, c3.y - c2.y), Slope(c2.u, c3.u, c3.y - c2.y),
                  Slope(c2.v, c3.v, c3.y - c2.y)};
  Accumulator s13{Slope(c1.x, c3.x, c3.y - c1.y), Slope(c1.u, c3.u, c3.y - c1.y),
                  Slope(c1.v, c3.v, c3.y - c1.y)};
  // 5. Start values.
  Accumulator longEdge{c1.x, c1.u, c1.v};
  // With a flat top the short edge must begin at c2, because the row loop picks s23 from the first
  // row on.
  Accumulator shortEdge = c1.y == c2.y ? Accumulator{c2.x, c2.u, c2.v} : Accumulator{c1.x, c1.u, c1.v};
  // 6. Rows.
  int64_t y = c1.y;
  for (;;) {
    if (y >= 0) {
      if (y > 199) break;
      // 7. The span.
      const Accumulator& left = longEdge.x < shortEdge.x ? longEdge : shortEdge;
      const Accumulator& right = longEdge.x < shortEdge.x ? shortEdge : longEdge;
      int64_t xl = FloorDiv65536(left.x + 32768);
      int64_t xr = FloorDiv65536(right.x + 32768);
      // left.x <= right.x, so w is at least 1 and can divide; it is taken before xr is clipped,
      // which keeps the clipping from changing du and dv.
      int64_t w = xr - xl + 1;
      int64_t du = Wrap32(Wrap32(right.u - left.u) / w);
      int64_t dv = Wrap32(Wrap32(right.v - left.v) / w);
      if (xr > 319) xr = 319;
      int64_t x = xl, u = left.u, v = left.v;
      for (;;) {
        // A span ending left of the screen, say at xr = -3, runs on to x = 0 and stops there with
        // nothing drawn.
        if (x >= 0 && x > xr) break;
        if (x >= 0 && x <= xr) {
          uint8_t& pixel = screen[320 * y + x];
          pixel = NewPixel(rule, pixel, u, v);
        }
        x = x + 1;
        u = Wrap32(u + du);
        v = Wrap32(v + dv);
      }
    }
    longEdge = {Wrap32(longEdge.x + s13.x), Wrap32(longEdge.u + s13.u), Wrap32(longEdge.v + s13.v)};
    // Row c2.y already steps by s23. The short edge is not reset to c2, so the truncation left by
    // s12 carries into the lower part.
    const Accumulator& s = y < c2.y ? s12 : s23;
    shortEdge = {Wrap32(shortEdge.x + s.x), Wrap32(shortEdge.u + s.u), Wrap32(shortEdge.v + s.v)};
    y = y + 1;
    // Tested after the row, so row y3 is drawn too, and a triangle with all corners on one row
    // still gets one span.
    if (y > 199 || y > c3.y) break;
  }
}
