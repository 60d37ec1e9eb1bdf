// PNG files of RGB pictures, written the same way every time: fixed zlib
// level and filters, no time stamp or other varying chunk, so that the same
// picture always gives the same bytes.
//
//   std::string error;
//   if (!WritePngFile("frame-00000.png", rgb, 640, 480, &error)) fail(error);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Encodes `height` rows of `width` RGB24 pixels into `out`.
bool EncodePng(const uint8_t* rgb, int width, int height, std::vector<uint8_t>* out);

// Encodes and writes the picture to an open file; `name` is for the message.
bool WritePngToFd(int fd, const std::string& name, const uint8_t* rgb, int width, int height,
                  std::string* error);

// Encodes a picture whose rows come one at a time from `row(y, pixels)` (it
// fills 3 * width bytes) and writes it to an open file in pieces, so that no
// whole picture is held; the same bytes as WritePngToFd of the whole picture.
bool WritePngRowsToFd(int fd, const std::string& name, int width, int height,
                      const std::function<void(int y, uint8_t* pixels)>& row, std::string* error);

// Writes the picture to a new file at `path`, created exclusively (an
// existing file or link there is an error); false with the reason.
bool WritePngFile(const std::string& path, const uint8_t* rgb, int width, int height,
                  std::string* error);

// Reads an 8-bit RGB PNG (as written above) into `rgb`; false when the file
// is missing or of another kind. For checks and tests.
bool ReadPngFile(const std::string& path, std::string* rgb, int* width, int* height);
