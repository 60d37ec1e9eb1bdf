// When each row of a MOD file starts, worked out from the file alone.
//
//   std::vector<uint8_t> bytes = ReadFileBytes("song.mod");
//   ModTimeline timeline = ReadModTimeline(bytes);
//   double t = timeline.RowStart(6, 62);      // seconds from the start
//
// It follows the effects that decide timing the way ProTracker does: Fxx
// sets the speed (below 0x20) or the tempo, Bxx jumps to a position, Dxy
// breaks to row x*10+y of the next position, EEx repeats a row x more times.
// The walk ends after the last position, at F00, or when the song returns
// to a row it has already played.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TimelineRow {
  int position;
  int row;
  double start;  // seconds
};

struct ModTimeline {
  std::vector<TimelineRow> rows;  // in playing order
  double length = 0;              // seconds

  // Start of the first visit of (position, row); throws std::out_of_range
  // when the song never plays that row.
  double RowStart(int position, int row) const;
};

// Throws std::invalid_argument when the bytes are not a MOD file.
ModTimeline ReadModTimeline(const std::vector<uint8_t>& file);

// The whole file; throws std::runtime_error when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
