// Usage: if (!WritePng(sheet, "docs/contact-sheet.png")) fail();
//
// Saves an RGB canvas as an 8-bit RGB PNG file with libpng.
#pragma once

#include <string>

#include "rgb_canvas.h"

// Writes the canvas to `path`; false if the file cannot be written.
bool WritePng(const RgbCanvas& canvas, const std::string& path);
