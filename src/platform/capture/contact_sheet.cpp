// Grid of labelled pictures.
#include "platform/capture/contact_sheet.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/capture/pixel_font.h"
#include "platform/capture/png_file.h"
#include "platform/show_seek.h"

namespace {

// Arranges labelled pictures in a grid and writes the grid as a single PNG. Add collects pixels
// and labels in two parallel lists, Compose paints them into one RGB24 image, and Write encodes
// that image into the file taken by Claim. Claim therefore has to come before Write, and the
// result gets its final name only with Publish.
constexpr int kGap = 4;
constexpr int kLabelHeight = 11;  // 7-pixel text with 2 pixels above and below
constexpr uint8_t kBackground = 24;
constexpr uint32_t kLabelColour = 0xE0E0E0;
constexpr size_t kPictureBytes = 3 * kSheetPictureWidth * kSheetPictureHeight;

}  // namespace

// Keeps a copy of the picture and its label.
void ContactSheet::Add(const uint8_t* rgb, const std::string& label) {
  // Pictures lie end to end, 3 x 320 x 240 = 230400 bytes each, so picture i starts at i x 230400
  // and belongs to label i.
  pictures_.insert(pictures_.end(), rgb, rgb + kPictureBytes);
  labels_.push_back(label);
}

// Cells of picture + label, a gap around each, on a dark background.
std::vector<uint8_t> ContactSheet::Compose(int* width, int* height) const {
  const int count = static_cast<int>(labels_.size());
  // A short sheet is only as wide as its pictures; the minimum of 1 keeps the division below from
  // dividing by zero.
  const int columns = count < columns_ ? (count > 0 ? count : 1) : columns_;
  // Rounds up: 5 pictures in 4 columns give (5 + 3) / 4 = 2 rows.
  const int rows = (count + columns - 1) / columns;
  // Each cell carries the gap on its right and bottom; the extra kGap in the totals is the left
  // and top edge.
  const int cellWidth = kSheetPictureWidth + kGap;
  const int cellHeight = kSheetPictureHeight + kLabelHeight + kGap;
  *width = kGap + columns * cellWidth;
  *height = kGap + (rows > 0 ? rows : 1) * cellHeight;
  const size_t stride = 3 * static_cast<size_t>(*width);
  std::vector<uint8_t> sheet(stride * static_cast<size_t>(*height), kBackground);
  for (int i = 0; i < count; ++i) {
    const int x = kGap + (i % columns) * cellWidth;
    const int y = kGap + (i / columns) * cellHeight;
    const uint8_t* picture = pictures_.data() + kPictureBytes * static_cast<size_t>(i);
    for (int row = 0; row < kSheetPictureHeight; ++row) {
      // Copied row by row because a sheet row is longer than a picture row.
      std::memcpy(sheet.data() + stride * static_cast<size_t>(y + row) + 3 * static_cast<size_t>(x),
                  picture + 3 * kSheetPictureWidth * static_cast<size_t>(row),
                  3 * kSheetPictureWidth);
    }
    DrawPixelText(sheet.data(), *width, *height, x + 2, y + kSheetPictureHeight + 2,
                  labels_[static_cast<size_t>(i)].c_str(), kLabelColour);
  }
  return sheet;
}

bool ContactSheet::Claim(const std::string& path, std::string* error) {
  return file_.Claim(path, error);
}

// Composes the sheet and encodes it into the claimed file.
bool ContactSheet::Write(std::string* error) {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> sheet = Compose(&width, &height);
  // A failed encoding gives up the claimed file, so Publish must not follow.
  if (!WritePngToFd(file_.Fd(), file_.Path(), sheet.data(), width, height, error)) {
    file_.Abandon();
    return false;
  }
  return true;
}

std::string FormatShowTime(uint64_t nanoseconds) { return ShowTimeText(nanoseconds, 1); }
