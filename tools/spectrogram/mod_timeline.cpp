// Walks a MOD file's order table and patterns to time its rows.
#include "mod_timeline.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <utility>

namespace {

// Turns the bytes of a MOD file into a list of rows with start times in seconds. ReadModTimeline
// checks the header and size first, so the walk can index pattern data without further bounds
// checks. It then plays through the order table without sound, carrying speed, tempo and elapsed
// time from row to row. RowStart later looks rows up in the list that walk leaves behind.
constexpr size_t kOrderOffset = 952;
constexpr size_t kSignatureOffset = 1080;
constexpr size_t kPatternOffset = 1084;
constexpr int kRowsPerPattern = 64;

// Channel count from the signature at byte 1080.
int ChannelCount(const std::vector<uint8_t>& file) {
  // Reads bytes 1080 to 1083 unchecked, so the caller must already have verified the header
  // length.
  const std::string tag(file.begin() + kSignatureOffset, file.begin() + kSignatureOffset + 4);
  if (tag == "M.K." || tag == "M!K!" || tag == "FLT4" || tag == "4CHN") return 4;
  if (tag == "6CHN") return 6;
  if (tag == "8CHN" || tag == "OCTA" || tag == "FLT8" || tag == "CD81") return 8;
  if (tag[2] == 'C' && tag[3] == 'H' && std::isdigit(static_cast<unsigned char>(tag[0])) &&
      std::isdigit(static_cast<unsigned char>(tag[1])))
    return (tag[0] - '0') * 10 + (tag[1] - '0');
  throw std::invalid_argument("no MOD signature at byte 1080");
}

}  // namespace

double ModTimeline::RowStart(int position, int row) const {
  for (const TimelineRow& entry : rows)
    if (entry.position == position && entry.row == row) return entry.start;
  throw std::out_of_range("row " + std::to_string(position) + ":" + std::to_string(row) + " is never played");
}

ModTimeline ReadModTimeline(const std::vector<uint8_t>& file) {
  if (file.size() < kPatternOffset) throw std::invalid_argument("file too short for a MOD header");
  const int channels = ChannelCount(file);
  const int songLength = file[950];
  if (songLength < 1 || songLength > 128) throw std::invalid_argument("song length outside 1-128");
  // Takes the maximum over all 128 order entries, not just those within the song length, so the
  // size check below covers any position the walk can reach.
  const uint8_t highest = *std::max_element(file.begin() + kOrderOffset, file.begin() + kOrderOffset + 128);
  const size_t rowBytes = static_cast<size_t>(channels) * 4;
  const size_t patternBytes = rowBytes * kRowsPerPattern;
  // With 4 channels a pattern is 4 * 4 * 64 = 1024 bytes, so a highest pattern of 0 needs 2108
  // bytes.
  if (file.size() < kPatternOffset + (highest + 1u) * patternBytes)
    throw std::invalid_argument("file too short for its patterns");

  ModTimeline timeline;
  int speed = 6;
  int tempo = 125;
  int position = 0;
  int row = 0;
  double now = 0;
  std::set<std::pair<int, int>> visited;
  // The insert fails on a repeated position and row, which ends songs that loop. A jump past the
  // song length ends the walk too.
  while (position < songLength && visited.insert({position, row}).second) {
    const uint8_t pattern = file[kOrderOffset + static_cast<size_t>(position)];
    const size_t base = kPatternOffset + pattern * patternBytes + static_cast<size_t>(row) * rowBytes;
    int nextPosition = -1;
    int nextRow = 0;
    int repeats = 0;
    bool stop = false;
    // All channels are scanned before the row is timed, so a speed or tempo change already applies
    // to its own row. Where channels conflict, the later one wins.
    for (int channel = 0; channel < channels; ++channel) {
      const uint8_t effect = file[base + static_cast<size_t>(channel) * 4 + 2] & 0x0F;
      const uint8_t param = file[base + static_cast<size_t>(channel) * 4 + 3];
      if (effect == 0xF) {
        if (param == 0) stop = true;
        else if (param < 0x20) speed = param;
        else tempo = param;
      } else if (effect == 0xB) {
        nextPosition = param;
        nextRow = 0;
      } else if (effect == 0xD) {
        // Keeps the target of a Bxx in an earlier channel, so the two combine. A Bxx in a later
        // channel resets the row to 0.
        if (nextPosition < 0) nextPosition = position + 1;
        nextRow = std::min((param >> 4) * 10 + (param & 0x0F), kRowsPerPattern - 1);
      } else if (effect == 0xE && (param >> 4) == 0xE) {
        repeats = param & 0x0F;
      }
    }
    if (stop) break;
    timeline.rows.push_back({position, row, now});
    // A tick lasts 2.5 / tempo seconds: speed 6 at tempo 125 gives 0.12 s, and EE2 triples that to
    // 0.36 s. Tempo starts at 125 and is only set from values of 0x20 up, so it is never zero.
    now += speed * (1 + repeats) * 2.5 / tempo;
    if (nextPosition >= 0) {
      position = nextPosition;
      row = nextRow;
    } else if (++row == kRowsPerPattern) {
      ++position;
      row = 0;
    }
  }
  timeline.length = now;
  return timeline;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
