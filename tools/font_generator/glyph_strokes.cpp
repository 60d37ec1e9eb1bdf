// The letter designs. Coordinates are pixels inside the glyph's cell; the
// pen's centre keeps one radius away from the cell's left and right edges,
// so no ink spills into the gap column.
#include "glyph_strokes.h"

namespace {

constexpr double kPen = 1.25;     // pen radius: strokes 2.5 pixels wide
constexpr double kThin = 0.9;     // for letters too narrow for the full pen
constexpr double kTop = 1.3;      // centre line of the top of a letter
constexpr double kBottom = 37.4;  // centre line of its foot
constexpr double kMiddle = 19.3;  // crossbars and waists
constexpr double kCorner = 6.0;   // height of a rounded corner

// A single straight stroke.
PenPath Line(double x0, double y0, double x1, double y1, double pen = kPen) {
  return PenPath(pen).MoveTo(x0, y0).LineTo(x1, y1);
}

// A closed stadium: straight sides from left to right, rounded top and foot.
PenPath Stadium(double left, double right, double pen) {
  const double mid = (left + right) / 2;
  return PenPath(pen)
      .MoveTo(left, kTop + kCorner)
      .QuadTo(left, kTop, mid, kTop)
      .QuadTo(right, kTop, right, kTop + kCorner)
      .LineTo(right, kBottom - kCorner)
      .QuadTo(right, kBottom, mid, kBottom)
      .QuadTo(left, kBottom, left, kBottom - kCorner)
      .LineTo(left, kTop + kCorner);
}

// A bowl hanging off a stem: from (stem, top) right and round to (stem, bottom).
PenPath Bowl(double stem, double right, double top, double bottom, double pen = kPen) {
  const double turn = right - 2.2;
  const double corner = (bottom - top) < 2 * kCorner ? (bottom - top) / 2 : kCorner;
  return PenPath(pen)
      .MoveTo(stem, top)
      .LineTo(turn, top)
      .QuadTo(right, top, right, top + corner)
      .LineTo(right, bottom - corner)
      .QuadTo(right, bottom, turn, bottom)
      .LineTo(stem, bottom);
}

// x of the point at height y on the straight line through (x0, y0) and (x1, y1).
double XAt(double x0, double y0, double x1, double y1, double y) {
  return x0 + (x1 - x0) * (y - y0) / (y1 - y0);
}

}  // namespace

// Strokes of capital `letter` for a glyph `width` columns wide.
std::vector<PenPath> GlyphStrokes(char letter, int width) {
  const double w = width;
  const double l = kPen, r = w - kPen, c = w / 2;  // left, right and centre lines
  switch (letter) {
    case 'A': {
      const double bar = 25.0;
      return {Line(l, kBottom, c, kTop), Line(r, kBottom, c, kTop),
              Line(XAt(l, kBottom, c, kTop, bar), bar, XAt(r, kBottom, c, kTop, bar), bar)};
    }
    case 'B':
      return {Line(l, kTop, l, kBottom), Bowl(l, r - 0.5, kTop, kMiddle - 0.5),
              Bowl(l, r, kMiddle - 0.5, kBottom)};
    case 'C':
      return {PenPath(kPen)
                  .MoveTo(r, kTop + kCorner - 0.5)
                  .QuadTo(r, kTop, c, kTop)
                  .QuadTo(l, kTop, l, kTop + kCorner)
                  .LineTo(l, kBottom - kCorner)
                  .QuadTo(l, kBottom, c, kBottom)
                  .QuadTo(r, kBottom, r, kBottom - kCorner + 0.5)};
    case 'D':
      return {Line(l, kTop, l, kBottom), Bowl(l, r, kTop, kBottom)};
    case 'E':
      return {Line(l, kTop, l, kBottom), Line(l, kTop, r, kTop), Line(l, kMiddle, r - 1.2, kMiddle),
              Line(l, kBottom, r, kBottom)};
    case 'F':
      return {Line(l, kTop, l, kBottom), Line(l, kTop, r, kTop), Line(l, kMiddle, r - 1.0, kMiddle)};
    case 'G':
      // A square lower right corner and a long inward bar keep it from
      // reading as a 6.
      return {PenPath(kPen)
                  .MoveTo(r, kTop + kCorner + 1.0)
                  .QuadTo(r, kTop, c, kTop)
                  .QuadTo(l, kTop, l, kTop + kCorner)
                  .LineTo(l, kBottom - kCorner)
                  .QuadTo(l, kBottom, c, kBottom)
                  .LineTo(r, kBottom)
                  .LineTo(r, 21.0)
                  .LineTo(c - 1.0, 21.0)};
    case 'H':
      return {Line(l, kTop, l, kBottom), Line(r, kTop, r, kBottom), Line(l, kMiddle, r, kMiddle)};
    case 'I':
      return {Line(c, kTop, c, kBottom)};
    case 'J':
      return {PenPath(kPen)
                  .MoveTo(r, kTop)
                  .LineTo(r, kBottom - kCorner)
                  .QuadTo(r, kBottom, c, kBottom)
                  .QuadTo(l, kBottom, l, kBottom - kCorner + 0.5)};
    case 'K': {
      const double armEndY = 24.0;
      const double t = 0.62;  // where the leg leaves the arm
      const double jx = r + (l - r) * t, jy = kTop + (armEndY - kTop) * t;
      return {Line(l, kTop, l, kBottom), Line(r, kTop, l, armEndY), Line(jx, jy, r, kBottom)};
    }
    case 'L':
      return {Line(l, kTop, l, kBottom), Line(l, kBottom, r, kBottom)};
    case 'M':
      return {Line(l, kBottom, l, kTop), Line(l, kTop, c, 25.0), Line(c, 25.0, r, kTop),
              Line(r, kTop, r, kBottom)};
    case 'N': {
      const double nl = kThin, nr = w - kThin;
      return {Line(nl, kBottom, nl, kTop, kThin), Line(nl, kTop, nr, kBottom, kThin),
              Line(nr, kBottom, nr, kTop, kThin)};
    }
    case 'O':
      return {Stadium(l, r, kPen)};
    case 'P':
      return {Line(l, kTop, l, kBottom), Bowl(l, r, kTop, 20.5)};
    case 'Q':
      return {Stadium(l, r, kPen), Line(c + 0.3, 32.5, r - 0.1, 39.5)};
    case 'R':
      return {Line(l, kTop, l, kBottom), Bowl(l, r - 0.8, kTop, kMiddle), Line(c - 0.5, kMiddle, r, kBottom)};
    case 'S': {
      const double sl = 1.1, sr = w - 1.1, sc = w / 2;
      return {PenPath(1.1)
                  .MoveTo(sr, kTop + kCorner - 0.5)
                  .QuadTo(sr, kTop, sc, kTop)
                  .QuadTo(sl, kTop, sl, kTop + kCorner)
                  .LineTo(sl, 13.5)
                  .CurveTo(sl, 18.0, sr, 19.5, sr, 25.0)
                  .LineTo(sr, kBottom - kCorner)
                  .QuadTo(sr, kBottom, sc, kBottom)
                  .QuadTo(sl, kBottom, sl, kBottom - kCorner + 0.5)};
    }
    case 'T':
      return {Line(l, kTop, r, kTop), Line(c, kTop, c, kBottom)};
    case 'U':
      return {PenPath(kPen)
                  .MoveTo(l, kTop)
                  .LineTo(l, kBottom - kCorner)
                  .QuadTo(l, kBottom, c, kBottom)
                  .QuadTo(r, kBottom, r, kBottom - kCorner)
                  .LineTo(r, kTop)};
    case 'V':
      return {PenPath(kPen).MoveTo(l, kTop).LineTo(c, kBottom).LineTo(r, kTop)};
    case 'W': {
      // Four strokes in ten columns: the thinner pen keeps the two valleys apart.
      const double wl = kThin + 0.2, wr = w - kThin - 0.2;
      return {PenPath(kThin)
                  .MoveTo(wl, kTop)
                  .LineTo(c - 2.1, kBottom)
                  .LineTo(c, 11.0)
                  .LineTo(c + 2.1, kBottom)
                  .LineTo(wr, kTop)};
    }
    case 'X':
      return {Line(l, kTop, r, kBottom), Line(r, kTop, l, kBottom)};
    case 'Y':
      return {Line(l, kTop, c, 18.0), Line(r, kTop, c, 18.0), Line(c, 18.0, c, kBottom)};
    case 'Z':
      return {PenPath(kPen).MoveTo(l, kTop).LineTo(r, kTop).LineTo(l, kBottom).LineTo(r, kBottom)};
    default:
      return {};
  }
}
