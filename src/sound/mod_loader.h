// Reads a ProTracker-style MOD file (31 samples; "M.K.", "M!K!", "4CHN",
// "6CHN" or "8CHN") from memory into a ModModule. Every field is checked
// against the file's size; a file that cannot be a module is refused
// without reading outside it.
//
//   ModModule module;
//   ModLoadStatus status = ParseModModule(bytes, size, module);
#pragma once

#include <cstddef>
#include <cstdint>

#include "sound/mod_module.h"

enum class ModLoadStatus { kOk, kInvalid };

// The largest file that can hold a module: header, 128 patterns of 8
// channels and 31 samples of 128 KiB, with room for trailing bytes that
// some trackers leave. Longer files are refused before they are read in full.
inline constexpr size_t kMaxModFileBytes = 1084 + 128 * 64 * 8 * 4 + 31 * 131070 + 65536;

// Fills `module` (replacing what it held). On kInvalid `module` is left empty.
//
// Sample data that the header declares beyond the end of the file is cut at
// the end of the file, as trackers do with the many modules whose last
// sample was truncated in transfer; a loop that reaches past the sample's
// end is shortened to end with it, and one that starts beyond it is dropped.
// Patterns must be complete: a file that ends inside them is refused.
ModLoadStatus ParseModModule(const uint8_t* bytes, size_t size, ModModule& module);
