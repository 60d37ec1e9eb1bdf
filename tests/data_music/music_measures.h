// Measurements of the piece as the show plays it: a render by our own sound
// system at its default settings and the show's master volume, and the
// figures the music is held to (loudness, peak, spectrum shares, the low
// band on the rows where the picture flashes).
//
//   ShowRender render = RenderForShow(CommittedModule());
//   double rms = RmsDecibels(render, 0, render.frames);
//   double lift = FlashLiftDecibels(render, timeline, {18, 23, 4});
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mod_timeline.h"

inline constexpr int kRenderRate = 48000;
inline constexpr int kShowMasterVolume = 32;

struct ShowRender {
  std::vector<int16_t> stereo;  // interleaved
  size_t frames = 0;
};

// The module from its start for `seconds`, at the default mix settings and
// master volume 32.
ShowRender RenderForShow(const std::vector<uint8_t>& module, double seconds);

// Frame of the first visit of (position, row).
size_t FrameAt(const ModTimeline& timeline, int position, int row);

// RMS and peak of both sides over frames [from, to), in dB of full scale.
double RmsDecibels(const ShowRender& render, size_t from, size_t to);
double PeakDecibels(const ShowRender& render, size_t from, size_t to);
// Samples at the limits of 16 bits, where the mix saturated.
size_t ClippedSamples(const ShowRender& render, size_t from, size_t to);

// The share of the mono signal's power in lowHz..highHz over [from, to),
// in dB (4096-point Hann-windowed spectra, half overlapped).
double BandShareDecibels(const ShowRender& render, size_t from, size_t to, double lowHz, double highHz);

// A scene's flash rule: positions first..last, rows that are multiples of
// `every`.
struct FlashRule {
  int first, last, every;
};

// Mean power below about 150 Hz in the first 40 ms of the flash rows,
// against the other rows of the same positions, in dB.
double FlashLiftDecibels(const ShowRender& render, const ModTimeline& timeline, const FlashRule& rule);
