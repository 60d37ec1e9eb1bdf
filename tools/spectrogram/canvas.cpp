// Pixel drawing and PNG output.
#include "canvas.h"

#include <stdexcept>

#include "label_font.h"
#include "rgb_png.h"

Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
  for (size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = background.r;
    pixels_[i + 1] = background.g;
    pixels_[i + 2] = background.b;
  }
}

void Canvas::Set(int x, int y, Rgb colour) { Blend(x, y, colour, 255); }

void Canvas::Blend(int x, int y, Rgb colour, int alpha) {
  // Clipping happens here, so Set, FillRect and Text can run past the picture's edges without
  // writing outside pixels_.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
  const uint8_t target[3] = {colour.r, colour.g, colour.b};
  // The division truncates: 100 mixed towards 200 at alpha 128 gives (12700 + 25600) / 255 = 150.
  // Alpha 255 replaces the pixel exactly.
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((p[i] * (255 - alpha) + target[i] * alpha) / 255);
}

// A zero or negative w or h draws nothing.
void Canvas::FillRect(int x, int y, int w, int h, Rgb colour, int alpha) {
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) Blend(xx, yy, colour, alpha);
}

int Canvas::Text(int x, int y, std::string_view text, Rgb colour, int scale) {
  int pen = x;
  for (char c : text) {
    if (const uint8_t* rows = LabelGlyph(c)) {
      for (int gy = 0; gy < kGlyphHeight; ++gy)
        for (int gx = 0; gx < kGlyphWidth; ++gx)
          if (rows[gy] & (0x10 >> gx)) FillRect(pen + gx * scale, y + gy * scale, scale, scale, colour);
    }
    // The pen also advances for characters without a glyph, so the result matches TextWidth: four
    // characters at scale 2 give 4 * 6 * 2 = 48, trailing gap included.
    pen += (kGlyphWidth + 1) * scale;
  }
  return pen - x;
}

int Canvas::TextWidth(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * (kGlyphWidth + 1) * scale;
}

void Canvas::SavePng(const std::string& path) const {
  if (!WriteRgbPng(path, pixels_.data(), width_, height_)) {
    throw std::runtime_error("cannot write " + path);
  }
}
