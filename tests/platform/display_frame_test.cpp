// The capture's frames made away from the main flow: RGB rows with the
// pixels of VgaRenderFrame for every layout the adapter can be in, and YUV
// 4:2:0 with the BT.709 limited-range values.
#include "platform/capture/display_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/vga.h"
#include "platform/vga_picture.h"

namespace {

// A display with every memory byte and DAC entry drawn from `seed`.
VgaState RandomDisplay(uint32_t seed, uint8_t mode, uint8_t maxScanLine, uint8_t miscOutput) {
  std::mt19937 random(seed);
  VgaState vga{};
  for (uint8_t& byte : vga.memory) byte = static_cast<uint8_t>(random());
  for (uint8_t& component : vga.dac) component = static_cast<uint8_t>(random() & 0x3F);
  vga.mode = mode;
  vga.crtc[9] = maxScanLine;
  vga.miscOutput = miscOutput;
  return vga;
}

struct Layout {
  uint8_t mode;
  uint8_t maxScanLine;  // CRTC register 9: lines per row minus one in bits 0-4
  uint8_t miscOutput;
  int width;
  int height;
};

// Double scan (the show's own), single scan (rows past 64 KiB show entry
// 0), four and 32 lines per row, the four sync polarities (480, 400, 350
// lines, reserved), text mode, and frame sizes from 320x240 to odd ratios.
const Layout kLayouts[] = {
    {0x13, 0x41, 0x63, 640, 480}, {0x13, 0x40, 0x63, 320, 240},  {0x13, 0x43, 0xE3, 960, 720},
    {0x13, 0x5F, 0xA3, 1280, 960}, {0x13, 0x41, 0x23, 322, 246}, {0x13, 0x41, 0xE3, 2560, 1920},
    {0x03, 0x41, 0x63, 640, 480},
};

TEST(DisplayFrame, RgbRowsAreTheMonitorFrameOfTheAdapter) {
  uint32_t seed = 1;
  for (const Layout& layout : kLayouts) {
    VgaState vga = RandomDisplay(seed++, layout.mode, layout.maxScanLine, layout.miscOutput);
    std::vector<uint8_t> expected(3 * static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
    VgaRenderFrame(vga, layout.width, layout.height, expected.data());
    DisplayCopy copy;
    copy.Take(vga);
    DisplayFrame frame(layout.width, layout.height);
    frame.Load(copy);
    std::vector<uint8_t> row(3 * static_cast<size_t>(layout.width));
    for (int y = 0; y < layout.height; ++y) {
      frame.RgbRow(y, row.data());
      ASSERT_EQ(std::memcmp(row.data(), expected.data() + static_cast<size_t>(y) * row.size(), row.size()), 0)
          << layout.width << "x" << layout.height << " misc " << int{layout.miscOutput} << " crtc9 "
          << int{layout.maxScanLine} << " mode " << int{layout.mode} << " row " << y;
    }
  }
}

// A display of one colour everywhere (a uniform DAC).
std::vector<uint8_t> UniformYuv(uint8_t red, uint8_t green, uint8_t blue) {
  VgaState vga = RandomDisplay(7, 0x13, 0x41, 0x63);
  for (int i = 0; i < 256; ++i) {
    vga.dac[3 * i] = red;
    vga.dac[3 * i + 1] = green;
    vga.dac[3 * i + 2] = blue;
  }
  DisplayCopy copy;
  copy.Take(vga);
  DisplayFrame frame(320, 240);
  frame.Load(copy);
  std::vector<uint8_t> planes(frame.Yuv420Bytes());
  frame.Yuv420(planes.data());
  return planes;
}

TEST(DisplayFrame, Bt709LimitedRangeValuesOfThePrimaries) {
  struct Case {
    uint8_t dac[3];
    uint8_t y, cb, cr;
  };
  const Case cases[] = {{{0, 0, 0}, 16, 128, 128},    {{63, 63, 63}, 235, 128, 128},
                        {{63, 0, 0}, 63, 102, 240},   {{0, 63, 0}, 173, 42, 26},
                        {{0, 0, 63}, 32, 240, 118},   {{32, 32, 32}, 128, 128, 128}};
  for (const Case& c : cases) {
    std::vector<uint8_t> planes = UniformYuv(c.dac[0], c.dac[1], c.dac[2]);
    const size_t pixels = 320 * 240;
    EXPECT_EQ(planes[0], c.y) << int{c.dac[0]} << "," << int{c.dac[1]} << "," << int{c.dac[2]};
    EXPECT_EQ(planes[pixels - 1], c.y);
    EXPECT_EQ(planes[pixels], c.cb);
    EXPECT_EQ(planes[pixels + pixels / 4], c.cr);
    EXPECT_EQ(planes.back(), c.cr);
  }
}

// Each sample against the plain formula in double precision: luma per
// pixel, chroma from the mean of its four pixels; rounding may differ only
// where the exact value lies within 0.01 of a half.
TEST(DisplayFrame, YuvIsThePlainFormulaOfTheRgbFrameRounded) {
  uint32_t seed = 20;
  for (const Layout& layout : kLayouts) {
    if (layout.width % 2 != 0 || layout.height % 2 != 0 || layout.width > 1280) continue;
    VgaState vga = RandomDisplay(seed++, layout.mode, layout.maxScanLine, layout.miscOutput);
    const size_t w = static_cast<size_t>(layout.width);
    const size_t h = static_cast<size_t>(layout.height);
    std::vector<uint8_t> rgb(3 * w * h);
    VgaRenderFrame(vga, layout.width, layout.height, rgb.data());
    DisplayCopy copy;
    copy.Take(vga);
    DisplayFrame frame(layout.width, layout.height);
    frame.Load(copy);
    std::vector<uint8_t> planes(frame.Yuv420Bytes());
    frame.Yuv420(planes.data());
    std::vector<uint8_t> fromRgb(planes.size());
    RgbToYuv420(rgb.data(), layout.width, layout.height, fromRgb.data());
    ASSERT_TRUE(planes == fromRgb) << "the display's and the RGB frame's conversions agree";

    auto near = [](double exact, uint8_t got) {
      return std::fabs(exact - got) <= 0.5 + 0.01;  // 16-bit coefficients: at most 0.01 off
    };
    for (size_t i = 0; i < w * h; ++i) {
      double y = 16.0 + 219.0 / 255.0 * (0.2126 * rgb[3 * i] + 0.7152 * rgb[3 * i + 1] + 0.0722 * rgb[3 * i + 2]);
      ASSERT_TRUE(near(y, planes[i])) << "luma " << i << ": " << y << " " << int{planes[i]};
    }
    for (size_t cy = 0; cy < h / 2; ++cy) {
      for (size_t cx = 0; cx < w / 2; ++cx) {
        double r = 0, g = 0, b = 0;
        for (size_t at : {2 * cy * w + 2 * cx, 2 * cy * w + 2 * cx + 1, (2 * cy + 1) * w + 2 * cx,
                          (2 * cy + 1) * w + 2 * cx + 1}) {
          r += rgb[3 * at] / 4.0;
          g += rgb[3 * at + 1] / 4.0;
          b += rgb[3 * at + 2] / 4.0;
        }
        const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double cb = 128.0 + 224.0 / 255.0 * (b - luma) / 1.8556;
        const double cr = 128.0 + 224.0 / 255.0 * (r - luma) / 1.5748;
        const size_t at = cy * (w / 2) + cx;
        ASSERT_TRUE(near(cb, planes[w * h + at])) << "Cb " << cx << "," << cy;
        ASSERT_TRUE(near(cr, planes[w * h + w * h / 4 + at])) << "Cr " << cx << "," << cy;
      }
    }
  }
}

}  // namespace
