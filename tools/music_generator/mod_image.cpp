// Writes a ModImage as the bytes of an 8-channel MOD file.
#include "mod_image.h"

#include <algorithm>
#include <stdexcept>

namespace {

// ProTracker's periods for finetune 0, C-1 to B-3.
constexpr std::array<uint16_t, kNoteCount> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Appends a 16-bit value, high byte first, as the format stores words.
void PutWordBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  if (value > 0xFFFF) throw std::invalid_argument("value does not fit a word");
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Appends one 30-byte sample record; lengths are stored in 16-bit words.
void PutSampleRecord(std::vector<uint8_t>& out, const SampleData& sample) {
  if (sample.name.size() > 22) throw std::invalid_argument("sample name longer than 22 bytes");
  if (sample.data.size() % 2 != 0) throw std::invalid_argument("sample length is odd");
  if (sample.loopStart % 2 != 0 || sample.loopLength % 2 != 0)
    throw std::invalid_argument("sample loop is not word aligned");
  if (sample.loopLength != 0 && sample.loopStart + sample.loopLength > sample.data.size())
    throw std::invalid_argument("sample loop runs past the sample's end");
  if (sample.volume > 64) throw std::invalid_argument("sample volume above 64");
  for (size_t i = 0; i < 22; ++i)
    out.push_back(i < sample.name.size() ? static_cast<uint8_t>(sample.name[i]) : 0);
  PutWordBigEndian(out, static_cast<uint32_t>(sample.data.size() / 2));
  out.push_back(0);  // finetune
  out.push_back(sample.volume);
  const bool looped = sample.loopLength != 0;
  PutWordBigEndian(out, looped ? sample.loopStart / 2 : 0);
  PutWordBigEndian(out, looped ? sample.loopLength / 2 : 1);  // 1 word = no loop
}

// Appends one cell: the sample number is split into the high nibbles of
// bytes 0 and 2, the period fills the 12 bits beside it.
void PutCell(std::vector<uint8_t>& out, const Cell& cell) {
  if (cell.sample > kSampleSlots) throw std::invalid_argument("sample number above 31");
  if (cell.period > 0xFFF) throw std::invalid_argument("period above 12 bits");
  if (cell.effect > 0xF) throw std::invalid_argument("effect above 0xF");
  out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)));
  out.push_back(static_cast<uint8_t>(cell.period & 0xFF));
  out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
  out.push_back(cell.param);
}

}  // namespace

uint16_t NotePeriod(int note) {
  if (note < 0 || note >= kNoteCount) throw std::invalid_argument("note outside C-1..B-3");
  return kPeriods[static_cast<size_t>(note)];
}

std::vector<uint8_t> SerializeMod(const ModImage& image) {
  if (image.order.empty() || image.order.size() > kOrderSlots)
    throw std::invalid_argument("song length must be 1-128");
  if (image.patterns.empty() || image.patterns.size() > 64)
    throw std::invalid_argument("pattern count must be 1-64");
  for (uint8_t entry : image.order)
    if (entry >= image.patterns.size()) throw std::invalid_argument("order entry without pattern");
  // Players count the patterns from the highest entry of the order table,
  // so every stored pattern must be reachable from it.
  const uint8_t highest = *std::max_element(image.order.begin(), image.order.end());
  if (highest + 1u != image.patterns.size())
    throw std::invalid_argument("the order table does not reach the last pattern");

  std::vector<uint8_t> out;
  out.assign(20, 0);  // empty title
  for (const SampleData& sample : image.samples) PutSampleRecord(out, sample);
  out.push_back(static_cast<uint8_t>(image.order.size()));
  out.push_back(127);  // the customary restart byte
  for (size_t i = 0; i < kOrderSlots; ++i) out.push_back(i < image.order.size() ? image.order[i] : 0);
  for (char c : {'8', 'C', 'H', 'N'}) out.push_back(static_cast<uint8_t>(c));
  for (const Pattern& pattern : image.patterns)
    for (const auto& row : pattern.cells)
      for (const Cell& cell : row) PutCell(out, cell);
  for (const SampleData& sample : image.samples)
    for (int8_t value : sample.data) out.push_back(static_cast<uint8_t>(value));
  return out;
}
