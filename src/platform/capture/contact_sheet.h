// A sheet of pictures taken every few seconds of a capture, each 320x240 with
// a label (time and scene) below it, in rows of four: a quick look at a whole
// run in one PNG.
//
//   ContactSheet sheet;
//   if (!sheet.Claim("sheet.png", &error)) fail(error);   // before the show
//   sheet.Add(rgb320x240, "1:05.0 tunnel");
//   if (!sheet.Write(&error) || !sheet.Publish(&error)) fail(error);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/capture/output_claim.h"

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
  // Takes the place of the sheet: a hidden file beside `path`, made
  // exclusively, so that an unwritable place is known before any work.
  bool Claim(const std::string& path, std::string* error);
  // Writes the sheet as PNG into the claimed file.
  bool Write(std::string* error);
  // Renames it to its name; Abandon removes it instead.
  bool Publish(std::string* error) { return file_.Publish(error); }
  void Abandon() { file_.Abandon(); }

 private:
  ClaimedFile file_;
  int columns_;
  std::vector<uint8_t> pictures_;
  std::vector<std::string> labels_;
};

// "m:ss.s" for a time in nanoseconds, rounded down to the tenth.
std::string FormatShowTime(uint64_t nanoseconds);
