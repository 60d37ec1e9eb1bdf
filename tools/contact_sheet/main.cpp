// contact_sheet DATA_DIR OUTPUT.png: one picture of all the show's 2D content
// and its meshes, read from the content files in DATA_DIR, for looking the
// content over. Missing or unreadable files leave a labelled empty panel.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "font_text.h"
#include "image_levels.h"
#include "image_panels.h"
#include "mesh_preview.h"
#include "rgb_png.h"

namespace {

constexpr int kWidth = 1380;
constexpr int kMargin = 20;
constexpr Rgb kBackground{24, 24, 28};
constexpr Rgb kPanelBackground{0, 0, 0};
constexpr Rgb kLabelInk{235, 200, 120};
constexpr Rgb kMissingInk{200, 90, 80};
constexpr TextStyle kLabel{.scale = 1, .rowStep = 2, .ink = kLabelInk};
constexpr int kLabelGap = 28;  // label line plus spacing above a panel

// The bytes of a content file, or nothing if it is missing or (with an
// expected size other than 0) of the wrong size.
std::optional<std::vector<unsigned char>> ReadContentFile(const std::string& dir, const char* name,
                                                          size_t expectedSize) {
  std::ifstream in(dir + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (expectedSize != 0 && bytes.size() != expectedSize) return std::nullopt;
  return bytes;
}

// Lays panels out from top to bottom, each below its label.
class SheetWriter {
 public:
  SheetWriter(RgbCanvas& canvas, const std::optional<std::vector<unsigned char>>& font)
      : canvas_(canvas), font_(font) {}

  // A label in the show's font at half height; none if the font is missing.
  void Label(int x, int y, const std::string& text, Rgb ink = kLabelInk) {
    if (font_) FontText{font_->data()}.Draw(canvas_, x, y, text, {kLabel.scale, kLabel.rowStep, ink});
  }

  // An empty panel with a note saying what is missing.
  void Missing(int x, int y, int w, int h, const std::string& what) {
    canvas_.FillRect(x, y, w, h, kPanelBackground);
    Label(x + 10, y + h / 2 - 10, what, kMissingInk);
  }

  RgbCanvas& Canvas() { return canvas_; }
  const std::optional<std::vector<unsigned char>>& Font() const { return font_; }

 private:
  RgbCanvas& canvas_;
  const std::optional<std::vector<unsigned char>>& font_;
};

// Row 1: both images enlarged in grey, and the texture tiled to show it repeats.
int DrawImages(SheetWriter& sheet, int top, const std::optional<std::vector<unsigned char>>& picture,
               const std::optional<std::vector<unsigned char>>& texture) {
  const int panel = 384;
  const int x0 = (kWidth - 3 * panel - 2 * kMargin) / 2;
  const int y = top + kLabelGap;
  sheet.Label(x0, top, "PACKED PICTURE");
  sheet.Label(x0 + panel + kMargin, top, "PACKED TEXTURE");
  sheet.Label(x0 + 2 * (panel + kMargin), top, "PACKED TEXTURE TILED");
  if (picture) DrawLevels(sheet.Canvas(), x0, y, UnpackLevels(picture->data()), 3, 1);
  else sheet.Missing(x0, y, panel, panel, "NO PICTURE");
  if (texture) {
    const ImageLevels levels = UnpackLevels(texture->data());
    DrawLevels(sheet.Canvas(), x0 + panel + kMargin, y, levels, 3, 1);
    // Two by two copies at half the size: 2 x 128 x 1.5 = 384.
    RgbCanvas tiled(256, 256, kPanelBackground);
    DrawLevels(tiled, 0, 0, levels, 1, 2);
    for (int j = 0; j < panel; ++j)
      for (int i = 0; i < panel; ++i)
        sheet.Canvas().Set(x0 + 2 * (panel + kMargin) + i, y + j, tiled.Get(i * 2 / 3, j * 2 / 3));
  } else {
    sheet.Missing(x0 + panel + kMargin, y, panel, panel, "NO TEXTURE");
    sheet.Missing(x0 + 2 * (panel + kMargin), y, panel, panel, "NO TEXTURE");
  }
  return y + panel + kMargin;
}

// Row 2: the backdrop as the third and the mask scene stretch and colour it.
int DrawBackdrops(SheetWriter& sheet, int top, const std::optional<std::vector<unsigned char>>& picture) {
  const int w = 640, h = 400;
  const int x0 = (kWidth - 2 * w - kMargin) / 2;
  const int y = top + kLabelGap;
  sheet.Label(x0, top, "BACKDROP IN RED AND VIOLET");
  sheet.Label(x0 + w + kMargin, top, "BACKDROP IN BLUE AND VIOLET");
  if (picture) {
    DrawBackdrop(sheet.Canvas(), x0, y, picture->data(), 2, RedVioletEntry);
    DrawBackdrop(sheet.Canvas(), x0 + w + kMargin, y, picture->data(), 2, BlueVioletEntry);
  } else {
    sheet.Missing(x0, y, w, h, "NO PICTURE");
    sheet.Missing(x0 + w + kMargin, y, w, h, "NO PICTURE");
  }
  return y + h + kMargin;
}

// Row 3: the whole font bitmap enlarged.
int DrawFont(SheetWriter& sheet, int top) {
  const int scale = 6, w = 217 * scale, h = 41 * scale;
  const int x0 = (kWidth - w) / 2;
  const int y = top + kLabelGap;
  sheet.Label(x0, top, "FONT");
  sheet.Canvas().FillRect(x0 - 4, y - 4, w + 8, h + 8, kPanelBackground);
  if (sheet.Font()) {
    FontText{sheet.Font()->data()}.Draw(sheet.Canvas(), x0, y, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                        {scale, 1, {255, 255, 255}});
  } else {
    sheet.Missing(x0, y, w, h, "");
  }
  return y + h + kMargin;
}

// Row 4: the 44 greetings at full height, twice enlarged, in showing order.
int DrawGreetings(SheetWriter& sheet, int top, const std::optional<std::vector<unsigned char>>& greetings) {
  constexpr int kColumns = 4, kCount = 44, kRecord = 21;
  const TextStyle style{2, 1, {255, 255, 255}};
  const int cellW = 160 * 2 + 20, cellH = FontText::LineHeight(style) + 12;
  const int x0 = (kWidth - kColumns * cellW) / 2;
  const int y = top + kLabelGap;
  const int rows = (kCount + kColumns - 1) / kColumns;
  sheet.Label(x0, top, "GREETINGS");
  sheet.Canvas().FillRect(x0, y, kColumns * cellW, rows * cellH, kPanelBackground);
  if (!greetings || !sheet.Font()) {
    sheet.Missing(x0, y, kColumns * cellW, rows * cellH, "NO GREETINGS");
    return y + rows * cellH + kMargin;
  }
  for (int n = 0; n < kCount; ++n) {
    const unsigned char* record = greetings->data() + n * kRecord;
    const std::string text(reinterpret_cast<const char*>(record + 1), std::min<size_t>(record[0], 20));
    FontText{sheet.Font()->data()}.Draw(sheet.Canvas(), x0 + (n % kColumns) * cellW + 6,
                                        y + (n / kColumns) * cellH + 6, text, style);
  }
  return y + rows * cellH + kMargin;
}

// Rows 5 and 6: each mesh from the front and at an angle.
int DrawMeshes(SheetWriter& sheet, int top, const std::string& dir) {
  const int cell = 206;
  const int x0 = (kWidth - 6 * cell - 5 * kMargin) / 2;
  for (size_t m = 0; m < kPreviewMeshes.size(); ++m) {
    const MeshLayout& layout = kPreviewMeshes[m];
    const int x = x0 + static_cast<int>(m) * (cell + kMargin);
    const std::optional<std::vector<unsigned char>> bytes = ReadContentFile(dir, layout.file, 0);
    std::string problem = "MISSING";
    std::optional<PreviewMesh> mesh;
    if (bytes) mesh = DecodeMeshFile(*bytes, layout, problem);
    for (int v = 0; v < 2; ++v) {
      const int y = top + v * (cell + kLabelGap + kMargin) + kLabelGap;
      sheet.Label(x, y - kLabelGap, std::string(layout.name) + (v == 0 ? " FRONT" : " TURNED"));
      sheet.Canvas().FillRect(x, y, cell, cell, kPanelBackground);
      if (mesh) RenderMesh(sheet.Canvas(), {x, y, cell}, *mesh, v == 0 ? MeshView::Front : MeshView::Angled);
      else sheet.Missing(x, y, cell, cell, problem);
    }
  }
  return top + 2 * (cell + kLabelGap + kMargin);
}

}  // namespace

// Builds the sheet from the content files and writes it as PNG.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: contact_sheet DATA_DIR OUTPUT.png\n");
    return 2;
  }
  const std::string dir = argv[1];
  const auto picture = ReadContentFile(dir, "packed_picture.bin", kPackedImageBytes);
  const auto texture = ReadContentFile(dir, "packed_texture.bin", kPackedImageBytes);
  const auto font = ReadContentFile(dir, "font_bitmap.bin", 256 * 41);
  const auto greetings = ReadContentFile(dir, "greetings.bin", 44 * 21);

  // Draw once to measure, then into a canvas of the right height.
  auto draw = [&](RgbCanvas& canvas) {
    SheetWriter sheet(canvas, font);
    sheet.Label(kMargin, kMargin, "OXLIN CONTENT");
    int y = kMargin + 40;
    y = DrawImages(sheet, y, picture, texture);
    y = DrawBackdrops(sheet, y, picture);
    y = DrawFont(sheet, y);
    y = DrawGreetings(sheet, y, greetings);
    y = DrawMeshes(sheet, y, dir);
    return y;
  };
  RgbCanvas probe(kWidth, 1, kBackground);
  const int height = draw(probe);
  RgbCanvas canvas(kWidth, height, kBackground);
  draw(canvas);
  if (!WriteRgbPng(argv[2], canvas.Row(0), canvas.Width(), canvas.Height())) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
