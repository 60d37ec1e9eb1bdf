// A sheet of pictures taken every few seconds of a capture, each 320x240 with
// a label (time and scene) below it, in rows of four: a quick look at a whole
// run in one PNG.
//
//   ContactSheet sheet;
//   sheet.Add(rgb320x240, "1:05.0 tunnel");
//   if (!sheet.Write("sheet.png", &error)) fail(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSheetPictureWidth = 320;
inline constexpr int kSheetPictureHeight = 240;

class ContactSheet {
 public:
  explicit ContactSheet(int columns = 4) : columns_(columns) {}

  // Copies a 320x240 RGB24 picture and its label.
  void Add(const uint8_t* rgb, const std::string& label);
  size_t Count() const { return labels_.size(); }
  // Lays out the sheet as RGB24; width and height come back.
  std::vector<uint8_t> Compose(int* width, int* height) const;
  // Writes the sheet as PNG (through a temporary name, so a failure leaves
  // no half file).
  bool Write(const std::string& path, std::string* error) const;

 private:
  int columns_;
  std::vector<uint8_t> pictures_;
  std::vector<std::string> labels_;
};

// "m:ss.s" for a time in nanoseconds, rounded down to the tenth.
std::string FormatShowTime(uint64_t nanoseconds);
