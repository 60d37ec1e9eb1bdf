// Screenshots of the window's picture: the monitor's frame as it shows the
// scan lines (see window_layout.h for the size), saved as a PNG with a
// time-stamped name. The file is created exclusively: an existing file of
// that name, or a symbolic link there, is never written through; the next
// free name (-2, -3, ...) is taken instead.
//
//   std::string path, error;
//   if (SaveScreenshot(scanLines, Vga.miscOutput, ScreenshotDirectory(), &path, &error)) ...
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// $XDG_PICTURES_DIR when it is set to an absolute path, else "." .
std::string ScreenshotDirectory();
// "oxlin-20261218-234512.png" for that local time (suffix "-N" before ".png" for N > 1).
std::string ScreenshotName(const std::tm& local, int number);
// Writes the 320x400 `scanLines` (0x00RRGGBB) as the monitor frame for
// `miscOutput` into a new file in `directory`; the file's path or the reason
// it failed (nothing is left behind then).
bool SaveScreenshot(const uint32_t* scanLines, uint8_t miscOutput, const std::string& directory,
                    std::string* path, std::string* error);
