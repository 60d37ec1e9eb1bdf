// Usage: if (!WriteRgbPng("out.png", rgb, width, height)) fail();
//
// Saves 8-bit RGB rows (3 bytes a pixel, no padding) as a PNG file, for the
// tools that draw pictures of the content.
#pragma once

#include <cstdint>
#include <string>

// Writes the picture to `path`; false if the file cannot be written.
bool WriteRgbPng(const std::string& path, const uint8_t* rgb, int width, int height);
