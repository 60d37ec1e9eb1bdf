// Rendering the letters' pen strokes into the font bitmap by supersampled
// coverage: a sample is inked when it lies within the pen's radius of a
// stroke segment. Plain +, -, *, / only, so the bitmap is the same on every
// machine.
#include "font_bitmap.h"

#include <algorithm>

#include "data/embedded_data.h"
#include "glyph_strokes.h"

namespace {

constexpr int kSamples = 8;  // per pixel and axis

// Squared distance from p to the segment a-b.
double SquaredDistanceToSegment(PathPoint p, PathPoint a, PathPoint b) {
  const double ex = b.x - a.x, ey = b.y - a.y;
  const double dx = p.x - a.x, dy = p.y - a.y;
  const double length2 = ex * ex + ey * ey;
  double t = length2 > 0 ? (dx * ex + dy * ey) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double fx = dx - t * ex, fy = dy - t * ey;
  return fx * fx + fy * fy;
}

// Whether any stroke's pen covers the sample point p.
bool Inked(PathPoint p, const std::vector<PenPath>& strokes) {
  for (const PenPath& stroke : strokes) {
    const auto& points = stroke.Points();
    const double r2 = stroke.Radius() * stroke.Radius();
    if (points.size() == 1 && SquaredDistanceToSegment(p, points[0], points[0]) <= r2) return true;
    for (size_t i = 1; i < points.size(); ++i)
      if (SquaredDistanceToSegment(p, points[i - 1], points[i]) <= r2) return true;
  }
  return false;
}

}  // namespace

// Anti-aliased coverage of a glyph's strokes into its cell.
void RenderStrokes(const std::vector<PenPath>& strokes, int left, int width, FontImage& font) {
  for (int y = 0; y < kFontRows; ++y) {
    for (int x = 0; x < width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          covered += Inked({x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples}, strokes) ? 1 : 0;
      constexpr int kAll = kSamples * kSamples;
      font[static_cast<size_t>(y * kFontColumns + left + x)] =
          static_cast<uint8_t>((covered * kFontLevels + kAll / 2) / kAll);
    }
  }
}

// Renders all 26 letters into their columns.
FontImage GenerateFontBitmap() {
  FontImage font{};
  for (int i = 0; i < 26; ++i) {
    const int left = GlyphStartTable[i];
    const int width = GlyphStartTable[i + 1] - left - 1;
    RenderStrokes(GlyphStrokes(static_cast<char>('A' + i), width), left, width, font);
  }
  return font;
}
