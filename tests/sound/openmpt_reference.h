// libopenmpt as the reference player: its timeline and its audio for a
// module in memory.
//
//   std::vector<TimelinePoint> reference = OpenmptTimeline(bytes);
//   std::vector<int16_t> pcm = OpenmptRender(bytes, 48000, 8, 120);
#pragma once

#include <cstdint>
#include <vector>

#include "sound/song_renderer.h"

struct TimelinePoint {
  int order;
  int row;
  bool operator==(const TimelinePoint&) const = default;
};

// (order, row) after each full 480-frame read at 48 kHz, to the song's end.
// The last, partial read is left out: libopenmpt reports order 0, row 0 there.
std::vector<TimelinePoint> OpenmptTimeline(const std::vector<uint8_t>& bytes);
// Stereo 16-bit at `rate`, no dither, to the song's end; `filterLength` is
// INTERPOLATIONFILTER_LENGTH (1 none, 2 linear, 8 sinc).
std::vector<int16_t> OpenmptRender(const std::vector<uint8_t>& bytes, int rate, int filterLength,
                                   int separationPercent);
// Our timeline for `chunks` reads of 480 frames at 48 kHz.
std::vector<TimelinePoint> OurTimeline(const std::vector<uint8_t>& bytes, size_t chunks);
// Our stereo render of `frames` frames.
std::vector<int16_t> OurRender(const std::vector<uint8_t>& bytes, const MixSettings& settings, size_t frames);
