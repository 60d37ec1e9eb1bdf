// Draws the song's spectrogram with the show's scenes marked on it.
//   spectrogram SONG.wav SONG.mod OUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "canvas.h"
#include "mod_timeline.h"
#include "spectrum.h"
#include "wav_reader.h"

namespace {

// Where each scene of the show begins, as order position and row: the
// scenes end on these music cues. The tunnel ends a few frames after its
// last greeting beat on row 48 of position 14; row 54 is where its fade
// finishes at the usual 50 frames per second.
struct Cue {
  const char* scene;
  int position;
  int row;
};
constexpr Cue kCues[] = {{"oxlin", 0, 0},   {"horblin", 1, 0}, {"tamrik", 1, 29}, {"vase", 6, 62},
                         {"tunnel", 10, 61}, {"mask", 14, 54}, {"sphere", 17, 62}, {"end", 27, 30}};

constexpr double kColumnsPerSecond = 12.5;  // one column per row at 4 ticks per row
constexpr int kBands = 360;
constexpr double kLowHz = 40;
constexpr double kHighHz = 16000;
constexpr int kLeft = 48;
constexpr int kRight = 12;
constexpr int kTop = 44;
constexpr int kBottom = 46;
constexpr float kFloorDb = -90;
constexpr float kCeilingDb = -3;

constexpr Rgb kBackground{16, 16, 22};
constexpr Rgb kInk{230, 230, 235};
constexpr Rgb kDim{140, 140, 150};

// Colour for a level: black, blue, magenta, orange, yellow, white.
Rgb HeatColour(float decibels) {
  const float t = std::clamp((decibels - kFloorDb) / (kCeilingDb - kFloorDb), 0.0f, 1.0f);
  constexpr Rgb stops[] = {{0, 0, 0}, {20, 20, 110}, {150, 30, 150}, {240, 110, 40}, {255, 230, 80}, {255, 255, 255}};
  constexpr int last = static_cast<int>(std::size(stops)) - 1;
  const float scaled = t * last;
  const int i = std::min(static_cast<int>(scaled), last - 1);
  const float f = scaled - static_cast<float>(i);
  auto mix = [f](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * f)); };
  return {mix(stops[i].r, stops[i + 1].r), mix(stops[i].g, stops[i + 1].g), mix(stops[i].b, stops[i + 1].b)};
}

// The band (row of the picture) of a frequency.
int BandOf(double hz) {
  return static_cast<int>(std::lround(kBands * (1.0 - std::log(hz / kLowHz) / std::log(kHighHz / kLowHz))));
}

std::string Clock(int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return text;
}

void Draw(const WavAudio& audio, const ModTimeline& timeline, const std::string& outPath) {
  const SpectrumColumns spectrum = LogSpectrogram(audio.samples, audio.sampleRate, kColumnsPerSecond, kBands, kLowHz, kHighHz);
  const int width = static_cast<int>(spectrum.decibels.size());
  Canvas canvas(kLeft + width + kRight, kTop + kBands + kBottom, kBackground);
  for (int x = 0; x < width; ++x)
    for (int b = 0; b < kBands; ++b)
      canvas.Set(kLeft + x, kTop + b, HeatColour(spectrum.decibels[static_cast<size_t>(x)][static_cast<size_t>(b)]));

  auto xOf = [](double seconds) { return kLeft + static_cast<int>(std::lround(seconds * kColumnsPerSecond)); };

  // Frequency axis.
  for (double hz : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
    const int y = kTop + BandOf(hz);
    canvas.FillRect(kLeft - 4, y, 4, 1, kDim);
    const std::string label = hz >= 1000 ? std::to_string(static_cast<int>(hz / 1000)) + "k" : std::to_string(static_cast<int>(hz));
    canvas.Text(kLeft - 6 - Canvas::TextWidth(label), y - 3, label, kDim);
  }
  canvas.Text(2, kTop - 10, "hz", kDim);

  // Order positions: a tick and the number at each position's first row.
  int lastPosition = -1;
  for (const TimelineRow& row : timeline.rows) {
    if (row.position == lastPosition) continue;
    lastPosition = row.position;
    const int x = xOf(row.start);
    canvas.FillRect(x, kTop + kBands, 1, 6, kDim);
    canvas.Text(x + 2, kTop + kBands + 4, std::to_string(row.position), kDim);
  }
  canvas.Text(2, kTop + kBands + 4, "pos", kDim);
  // Time every ten seconds.
  for (int s = 0; s <= static_cast<int>(timeline.length); s += 10) {
    const int x = xOf(s);
    canvas.FillRect(x, kTop + kBands + 16, 1, 5, kInk);
    canvas.Text(x + 2, kTop + kBands + 20, Clock(s), kInk);
  }
  canvas.Text(2, kTop + kBands + 20, "time", kInk);

  // Scenes: a line at each start, the name and cue above, alternating
  // bands. A name too long for its band is drawn small, and a label never
  // overlaps the one before it.
  std::vector<int> starts;
  for (const Cue& cue : kCues) starts.push_back(xOf(timeline.RowStart(cue.position, cue.row)));
  starts.push_back(kLeft + width);
  const size_t endCue = std::size(kCues) - 1;
  for (size_t i = 0; i < endCue; ++i)
    canvas.FillRect(starts[i], 2, starts[i + 1] - starts[i], kTop - 6, i % 2 ? Rgb{60, 60, 90} : Rgb{40, 40, 64});
  canvas.FillRect(starts[endCue] + 1, kTop, starts[endCue + 1] - starts[endCue] - 1, kBands, Rgb{0, 0, 0}, 110);
  int nameFree = 0;
  int cueFree = 0;
  for (size_t i = 0; i < std::size(kCues); ++i) {
    const Cue& cue = kCues[i];
    const int x = starts[i];
    const int next = starts[i + 1];
    const bool isEnd = i == endCue;
    canvas.FillRect(x, 2, 1, kTop + kBands - 2, kInk, isEnd ? 255 : 200);
    const std::string name = cue.scene;
    const std::string cueText = std::to_string(cue.position) + ":" + std::to_string(cue.row);
    const int scale = isEnd || Canvas::TextWidth(name, 2) + 8 <= next - x ? 2 : 1;
    const int nameX = std::max(x + 4, nameFree);
    nameFree = nameX + canvas.Text(nameX, scale == 2 ? 6 : 10, name, kInk, scale) + 4;
    const int cueX = std::max(x + 4, cueFree);
    cueFree = cueX + canvas.Text(cueX, 26, cueText, kDim) + 4;
  }
  canvas.SavePng(outPath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: spectrogram SONG.wav SONG.mod OUT.png\n");
    return 2;
  }
  try {
    const WavAudio audio = ReadWav(ReadFileBytes(argv[1]));
    const ModTimeline timeline = ReadModTimeline(ReadFileBytes(argv[2]));
    Draw(audio, timeline, argv[3]);
    const double seconds = static_cast<double>(audio.samples.size()) / audio.sampleRate;
    std::printf("audio %.3f s, module %.3f s, %zu rows, peak %d (%.2f dBFS)\n", seconds, timeline.length,
                timeline.rows.size(), audio.peak, 20 * std::log10(std::max(audio.peak, 1) / 32768.0));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "spectrogram: %s\n", error.what());
    return 1;
  }
  return 0;
}
