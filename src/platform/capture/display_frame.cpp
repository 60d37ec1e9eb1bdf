// The display's frame away from the main flow.
#include "platform/capture/display_frame.h"

#include <cstring>

#include "platform/vga_picture.h"

namespace {

// A coefficient with 16 fraction bits, rounded to nearest.
constexpr int32_t Fixed(double value) {
  // The cast drops the fraction, so the half takes the sign of the value: a scaled -2.7 becomes
  // -3.2 and then -3, where adding +0.5 would give -2.
  return static_cast<int32_t>(value * 65536.0 + (value >= 0.0 ? 0.5 : -0.5));
}

// BT.709: luma weights 0.2126, 0.7152, 0.0722; limited range scales luma by
// 219/255 and chroma by 224/255. The middle weight is what makes each row
// sum exactly (white is 235, every grey has chroma 128).
constexpr double kLumaScale = 219.0 / 255.0;
constexpr double kChromaScale = 224.0 / 255.0;
constexpr int32_t kYRed = Fixed(kLumaScale * 0.2126);
constexpr int32_t kYBlue = Fixed(kLumaScale * 0.0722);
// Green takes what is left, so the three weights sum to exactly Fixed(kLumaScale) = 56284. White
// then gives 56284 x 255 plus the offset and the half, which shifts down to 235; three separately
// rounded weights could miss that sum.
constexpr int32_t kYGreen = Fixed(kLumaScale) - kYRed - kYBlue;
constexpr int32_t kCbRed = -Fixed(kChromaScale * 0.2126 / 1.8556);
constexpr int32_t kCbBlue = Fixed(kChromaScale * 0.5);
// As the remainder, this makes the row sum to zero, so equal red, green and blue cancel without a
// rounding residue.
constexpr int32_t kCbGreen = -kCbRed - kCbBlue;
constexpr int32_t kCrRed = Fixed(kChromaScale * 0.5);
constexpr int32_t kCrBlue = -Fixed(kChromaScale * 0.0722 / 1.5748);
constexpr int32_t kCrGreen = -kCrRed - kCrBlue;

// Four pixels' chroma (16 fraction bits each) to one sample: mean, offset
// 128, rounded. The sum is never negative once offset.
uint8_t ChromaOfFour(int32_t sum) {
  // The shift is 18 because 16 bits are fraction and 2 more divide by four; offset and half are
  // scaled to match. A sum of 0 gives 128, and four pure blue pixels give 240 for Cb.
  return static_cast<uint8_t>((sum + (128 << 18) + (1 << 17)) >> 18);
}

uint8_t LumaOf(int32_t red, int32_t green, int32_t blue) {
  return static_cast<uint8_t>((kYRed * red + kYGreen * green + kYBlue * blue + (16 << 16) + (1 << 15)) >> 16);
}
int32_t BlueDifference(int32_t red, int32_t green, int32_t blue) {
  // The result keeps its fraction bits and its sign; rounding is left to ChromaOfFour, so that
  // four pixels are rounded once and not four times.
  return kCbRed * red + kCbGreen * green + kCbBlue * blue;
}
int32_t RedDifference(int32_t red, int32_t green, int32_t blue) {
  return kCrRed * red + kCrGreen * green + kCrBlue * blue;
}

}  // namespace

// Shares its arithmetic with DisplayFrame::Yuv420, so equal pixels give equal bytes by either way.
// planes must hold width x height x 3 / 2 bytes.
void RgbToYuv420(const uint8_t* rgb, int width, int height, uint8_t* planes) {
  const size_t w = static_cast<size_t>(width);
  const size_t pixels = w * static_cast<size_t>(height);
  uint8_t* cb = planes + pixels;
  uint8_t* cr = cb + pixels / 4;
  for (size_t i = 0; i < pixels; ++i) planes[i] = LumaOf(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  for (size_t cy = 0; cy < static_cast<size_t>(height) / 2; ++cy) {
    for (size_t cx = 0; cx < w / 2; ++cx) {
      int32_t blue = 0;
      int32_t red = 0;
      // The four pixels of one 2x2 block: in a frame 4 wide, cx = 1 and cy = 0 give pixels 2, 3, 6
      // and 7.
      for (size_t at : {2 * cy * w + 2 * cx, 2 * cy * w + 2 * cx + 1, (2 * cy + 1) * w + 2 * cx,
                        (2 * cy + 1) * w + 2 * cx + 1}) {
        blue += BlueDifference(rgb[3 * at], rgb[3 * at + 1], rgb[3 * at + 2]);
        red += RedDifference(rgb[3 * at], rgb[3 * at + 1], rgb[3 * at + 2]);
      }
      cb[cy * (w / 2) + cx] = ChromaOfFour(blue);
      cr[cy * (w / 2) + cx] = ChromaOfFour(red);
    }
  }
}

void DisplayCopy::Take(const VgaState& vga) {
  std::memcpy(memory, vga.memory, sizeof memory);
  std::memcpy(dac, vga.dac, sizeof dac);
  mode = vga.mode;
  // The low five bits hold the repeat count less one, so 0x41 gives 2. The added 1 also keeps Load
  // from dividing by zero.
  linesPerRow = static_cast<uint8_t>((vga.crtc[9] & 0x1F) + 1);
  miscOutput = vga.miscOutput;
}

DisplayFrame::DisplayFrame(int width, int height)
    : width_(width),
      height_(height),
      sourceColumn_(static_cast<size_t>(width)),
      rowOffset_(static_cast<size_t>(height)),
      upper_(static_cast<size_t>(width)),
      lower_(static_cast<size_t>(width)) {
  // The column map depends only on the width, so it is built once. Rounding down keeps each entry
  // below kVgaColumns.
  for (int x = 0; x < width; ++x) {
    sourceColumn_[static_cast<size_t>(x)] =
        static_cast<uint16_t>(static_cast<int64_t>(x) * kVgaColumns / width);
  }
}

size_t DisplayFrame::Yuv420Bytes() const {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  return pixels + pixels / 2;
}

// The monitor's layout as VgaRenderFrame has it: the 400 scan lines centred
// in the active rows, each picture row repeated over its scan lines.
void DisplayFrame::Load(const DisplayCopy& copy) {
  // Only the address is kept. The palette tables are worked out now, but IndexRow reads the video
  // memory later, so refilling the copy in between would mix two instants.
  copy_ = &copy;
  const VgaActiveRows active = VgaActiveRowsIn(copy.miscOutput, height_);
  for (int y = 0; y < height_; ++y) {
    const int inside = y - active.top;
    // Stays -1 for rows in the black bands, and for the whole frame in a mode other than 0x13.
    int offset = -1;
    if (copy.mode == 0x13 && inside >= 0 && inside < active.height) {
      const int line = static_cast<int>(static_cast<int64_t>(inside) * kVgaScanLines / active.height);
      offset = line / copy.linesPerRow * kVgaColumns;
    }
    rowOffset_[static_cast<size_t>(y)] = offset;
  }
  // Colours are converted per palette entry, 257 times a frame and not once per pixel. The last
  // entry, kBlackEntry, is black whatever the DAC holds; its luma is 16, the bottom of the limited
  // range.
  for (int entry = 0; entry < 257; ++entry) {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    if (entry < 256) {
      red = DacTo8Bit(copy.dac[3 * entry]);
      green = DacTo8Bit(copy.dac[3 * entry + 1]);
      blue = DacTo8Bit(copy.dac[3 * entry + 2]);
    }
    rgb_[entry][0] = static_cast<uint8_t>(red);
    rgb_[entry][1] = static_cast<uint8_t>(green);
    rgb_[entry][2] = static_cast<uint8_t>(blue);
    luma_[entry] = LumaOf(red, green, blue);
    blue_[entry] = BlueDifference(red, green, blue);
    red_[entry] = RedDifference(red, green, blue);
  }
}

// Memory past the 64 KiB shows entry 0, as VgaRenderScanLines has it.
void DisplayFrame::IndexRow(int y, uint16_t* out) const {
  const int offset = rowOffset_[static_cast<size_t>(y)];
  if (offset < 0) {
    for (int x = 0; x < width_; ++x) out[x] = kBlackEntry;
    return;
  }
  const uint8_t* memory = copy_->memory;
  const uint16_t* column = sourceColumn_.data();
  // When the whole picture row lies within the 64 KiB, one test here replaces a test on each
  // pixel.
  if (offset + kVgaColumns <= 65536) {
    const uint8_t* row = memory + offset;
    for (int x = 0; x < width_; ++x) out[x] = row[column[x]];
    return;
  }
  for (int x = 0; x < width_; ++x) {
    const int at = offset + column[x];
    // This 0 is a palette index and takes its colour from the DAC, unlike kBlackEntry.
    out[x] = at < 65536 ? memory[at] : 0;
  }
}

void DisplayFrame::RgbRow(int y, uint8_t* rgb) {
  const uint16_t* entries = upper_.data();
  // upper_ is scratch space that Yuv420 uses too, so one DisplayFrame cannot serve two threads at
  // once.
  IndexRow(y, upper_.data());
  for (int x = 0; x < width_; ++x) {
    const uint8_t* colour = rgb_[entries[x]];
    rgb[3 * x] = colour[0];
    rgb[3 * x + 1] = colour[1];
    rgb[3 * x + 2] = colour[2];
  }
}

void DisplayFrame::Yuv420(uint8_t* planes) {
  const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  const int chromaWidth = width_ / 2;
  uint8_t* luma = planes;
  uint8_t* cb = planes + pixels;
  uint8_t* cr = cb + pixels / 4;
  // Rows go in pairs because each chroma sample needs both. With an odd height, y + 1 would run
  // past rowOffset_.
  for (int y = 0; y < height_; y += 2) {
    IndexRow(y, upper_.data());
    IndexRow(y + 1, lower_.data());
    uint8_t* lumaUpper = luma + static_cast<size_t>(y) * static_cast<size_t>(width_);
    uint8_t* lumaLower = lumaUpper + width_;
    for (int x = 0; x < width_; ++x) {
      lumaUpper[x] = luma_[upper_[static_cast<size_t>(x)]];
      lumaLower[x] = luma_[lower_[static_cast<size_t>(x)]];
    }
    const size_t chromaRow = static_cast<size_t>(y / 2) * static_cast<size_t>(chromaWidth);
    for (int c = 0; c < chromaWidth; ++c) {
      const uint16_t a = upper_[static_cast<size_t>(2 * c)];
      const uint16_t b = upper_[static_cast<size_t>(2 * c + 1)];
      const uint16_t d = lower_[static_cast<size_t>(2 * c)];
      const uint16_t e = lower_[static_cast<size_t>(2 * c + 1)];
      // The table values are still unrounded, so the block is rounded once, as in RgbToYuv420.
      cb[chromaRow + static_cast<size_t>(c)] = ChromaOfFour(blue_[a] + blue_[b] + blue_[d] + blue_[e]);
      cr[chromaRow + static_cast<size_t>(c)] = ChromaOfFour(red_[a] + red_[b] + red_[d] + red_[e]);
    }
  }
}
