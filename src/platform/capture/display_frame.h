// A copy of the emulated display taken at a frame's instant, and the frame a
// capture makes of it, on any thread: RGB24 rows with exactly the pixels of
// VgaRenderFrame, or a YUV 4:2:0 picture for video encoders.
//
// The copy holds what the picture depends on (mode, scan lines per row,
// sync polarities, DAC, the 64 KiB of video memory), so the main flow only
// copies memory and the conversion runs on encoder threads.
//
// YUV: BT.709 matrix, limited range (luma 16-235, chroma 16-240), in integer
// arithmetic with 16-bit fractions, the same bytes on every machine. Each
// chroma sample is the mean of its 2x2 pixels (centred siting), rounded once.
//
//   DisplayCopy copy;
//   copy.Take(Vga);                          // main flow, at the frame's instant
//   DisplayFrame frame(640, 480);            // one per thread
//   frame.Load(copy);
//   frame.RgbRow(y, row);                    // 3 * 640 bytes
//   frame.Yuv420(planes);                    // 640*480 Y, 320*240 Cb, 320*240 Cr
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vga.h"

struct DisplayCopy {
  uint8_t memory[65536];
  uint8_t dac[768];
  uint8_t mode = 3;
  uint8_t linesPerRow = 1;  // CRTC register 9's repeat count, 1-32
  uint8_t miscOutput = 0x63;

  void Take(const VgaState& vga);
};

// The same YUV 4:2:0 picture from RGB24 pixels (even width and height).
void RgbToYuv420(const uint8_t* rgb, int width, int height, uint8_t* planes);

class DisplayFrame {
 public:
  // Frames of even width and height, width at most 5120.
  DisplayFrame(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Bytes of the YUV 4:2:0 picture.
  size_t Yuv420Bytes() const;

  // Takes the palette and the layout of `copy`, which must stay in place
  // while rows are made from it.
  void Load(const DisplayCopy& copy);
  // Frame row `y` as RGB24.
  void RgbRow(int y, uint8_t* rgb);
  // The whole frame as planar YUV 4:2:0 (Y, then Cb, then Cr).
  void Yuv420(uint8_t* planes);

 private:
  // Row `y` as palette entries; kBlackEntry outside the picture.
  void IndexRow(int y, uint16_t* out) const;

  static constexpr uint16_t kBlackEntry = 256;

  int width_;
  int height_;
  const DisplayCopy* copy_ = nullptr;
  std::vector<uint16_t> sourceColumn_;  // picture column of each frame column
  std::vector<int> rowOffset_;          // video memory offset of each frame row's picture row; -1 black
  uint8_t rgb_[257][3];
  uint8_t luma_[257];
  int32_t blue_[257];  // Cb and Cr of each entry before the offset, with 16-bit fractions
  int32_t red_[257];
  std::vector<uint16_t> upper_;
  std::vector<uint16_t> lower_;
};
