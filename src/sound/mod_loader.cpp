// The MOD file reader.
#include "sound/mod_loader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 1084;
constexpr size_t kSampleRecordsAt = 20;
constexpr size_t kSampleRecordBytes = 30;
constexpr size_t kSongLengthAt = 950;
constexpr size_t kRestartAt = 951;
constexpr size_t kOrdersAt = 952;
constexpr size_t kSignatureAt = 1080;

// A big-endian 16-bit word.
uint32_t ReadWord(const uint8_t* at) { return static_cast<uint32_t>(at[0] << 8 | at[1]); }

// Channels for the signature at byte 1080, 0 when it is none we play.
int ChannelsForSignature(const uint8_t* signature) {
  struct Known {
    const char* text;
    int channels;
  };
  static constexpr Known kKnown[] = {
      {"M.K.", 4}, {"M!K!", 4}, {"4CHN", 4}, {"6CHN", 6}, {"8CHN", 8}};
  for (const Known& known : kKnown) {
    if (std::memcmp(signature, known.text, 4) == 0) return known.channels;
  }
  return 0;
}

// The header fields of one sample, in bytes, before they meet the file.
struct SampleRecord {
  int32_t length;
  int32_t loopStart;
  int32_t loopLength;
  uint8_t finetune;
  uint8_t volume;
};

// One 30-byte sample record of the header.
SampleRecord ReadSampleRecord(const uint8_t* record) {
  SampleRecord sample;
  sample.length = static_cast<int32_t>(ReadWord(record + 22) * 2);
  sample.finetune = static_cast<uint8_t>(record[24] & 0x0F);
  sample.volume = std::min<uint8_t>(record[25], 64);
  sample.loopStart = static_cast<int32_t>(ReadWord(record + 26) * 2);
  sample.loopLength = static_cast<int32_t>(ReadWord(record + 28) * 2);
  return sample;
}

// Decides the loop of a sample with `length` bytes present: a loop of one
// word or less is none; a loop is kept inside the sample.
void FitLoop(int32_t length, int32_t& loopStart, int32_t& loopLength) {
  if (loopLength <= 2 || loopStart >= length) {
    loopStart = 0;
    loopLength = 0;
    return;
  }
  loopLength = std::min(loopLength, length - loopStart);
  if (loopLength <= 2) {
    loopStart = 0;
    loopLength = 0;
  }
}

// Signed 8-bit source frame i of a loop of `count` frames at `loop`, taken cyclically.
int16_t LoopFrame(const uint8_t* loop, int32_t count, int32_t i) {
  int32_t wrapped = ((i % count) + count) % count;
  return static_cast<int16_t>(static_cast<int8_t>(loop[wrapped]) * 256);
}

}  // namespace

// Checks the header against the file, then decodes patterns and samples.
ModLoadStatus ParseModModule(const uint8_t* bytes, size_t size, ModModule& module) {
  module = ModModule{};
  if (bytes == nullptr || size < kHeaderBytes || size > kMaxModFileBytes) {
    return ModLoadStatus::kInvalid;
  }
  int channels = ChannelsForSignature(bytes + kSignatureAt);
  int songLength = bytes[kSongLengthAt];
  if (channels == 0 || songLength < 1 || songLength > kModOrderCount) {
    return ModLoadStatus::kInvalid;
  }
  // Every one of the 128 order entries counts for the number of patterns
  // stored, as trackers write them, even past the song's length.
  int highestPattern = 0;
  for (int i = 0; i < kModOrderCount; ++i) {
    int pattern = bytes[kOrdersAt + static_cast<size_t>(i)];
    if (pattern >= kModOrderCount) return ModLoadStatus::kInvalid;
    highestPattern = std::max(highestPattern, pattern);
  }
  int patternCount = highestPattern + 1;
  size_t patternBytes = static_cast<size_t>(patternCount) * kModRows * static_cast<size_t>(channels) * 4;
  if (size < kHeaderBytes + patternBytes) return ModLoadStatus::kInvalid;

  ModModule loaded;
  std::memcpy(loaded.title, bytes, 20);
  loaded.title[20] = '\0';
  loaded.channels = channels;
  loaded.songLength = songLength;
  int restart = bytes[kRestartAt];
  loaded.restartPosition = (restart < songLength && restart != 0x7F) ? restart : 0;
  loaded.patternCount = patternCount;
  std::memcpy(loaded.orders, bytes + kOrdersAt, kModOrderCount);

  size_t cellCount = static_cast<size_t>(patternCount) * kModRows * static_cast<size_t>(channels);
  loaded.notes = std::make_unique<ModNote[]>(cellCount);
  const uint8_t* cell = bytes + kHeaderBytes;
  for (size_t i = 0; i < cellCount; ++i, cell += 4) {
    ModNote& note = loaded.notes[i];
    note.period = static_cast<uint16_t>((cell[0] & 0x0F) << 8 | cell[1]);
    note.sample = static_cast<uint8_t>((cell[0] & 0xF0) | (cell[2] >> 4));
    // The format has room for 255 sample numbers but holds 31; a higher
    // one names no sample and is taken as none.
    if (note.sample > kModSampleCount) note.sample = 0;
    note.effect = static_cast<uint8_t>(cell[2] & 0x0F);
    note.parameter = cell[3];
  }

  // Sample data follows the patterns, in sample order; what the file lacks
  // is cut off (see the header).
  SampleRecord records[kModSampleCount + 1] = {};
  const uint8_t* sampleStart[kModSampleCount + 1] = {};
  size_t offset = kHeaderBytes + patternBytes;
  size_t memoryFrames = 0;
  for (int s = 1; s <= kModSampleCount; ++s) {
    SampleRecord& record = records[s];
    record = ReadSampleRecord(bytes + kSampleRecordsAt + static_cast<size_t>(s - 1) * kSampleRecordBytes);
    size_t available = size - offset;
    int32_t present = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(record.length), available));
    sampleStart[s] = bytes + offset;
    offset += static_cast<size_t>(present);
    record.length = present;
    FitLoop(record.length, record.loopStart, record.loopLength);
    if (record.length == 0) continue;
    int32_t played = record.loopLength > 0 ? record.loopStart + record.loopLength : record.length;
    memoryFrames += static_cast<size_t>(played + 2 * kSampleGuard);
    if (record.loopLength > 0) memoryFrames += static_cast<size_t>(record.loopLength + 2 * kSampleGuard);
  }

  loaded.sampleMemory = std::make_unique<int16_t[]>(std::max<size_t>(memoryFrames, 1));
  int16_t* memory = loaded.sampleMemory.get();
  for (int s = 1; s <= kModSampleCount; ++s) {
    const SampleRecord& record = records[s];
    ModSample& sample = loaded.samples[s];
    sample.volume = record.volume;
    sample.finetune = record.finetune;
    if (record.length == 0) continue;
    const uint8_t* source = sampleStart[s];
    bool loops = record.loopLength > 0;
    sample.frames = loops ? record.loopStart + record.loopLength : record.length;
    sample.loopStart = record.loopStart;
    sample.loopFrames = record.loopLength;
    // First pass: silence before, the sample, then the loop's start again
    // (or silence) after.
    int16_t* first = memory + kSampleGuard;
    for (int32_t i = -kSampleGuard; i < sample.frames + kSampleGuard; ++i) {
      int16_t value = 0;
      if (i >= 0 && i < sample.frames) {
        value = static_cast<int16_t>(static_cast<int8_t>(source[i]) * 256);
      } else if (i >= sample.frames && loops) {
        value = LoopFrame(source + sample.loopStart, sample.loopFrames, i - sample.frames);
      }
      first[i] = value;
    }
    sample.data = first;
    memory += sample.frames + 2 * kSampleGuard;
    if (loops) {
      // Later passes: the loop with its own end before it and start after it.
      int16_t* loop = memory + kSampleGuard;
      for (int32_t i = -kSampleGuard; i < sample.loopFrames + kSampleGuard; ++i) {
        loop[i] = LoopFrame(source + sample.loopStart, sample.loopFrames, i);
      }
      sample.loopData = loop;
      memory += sample.loopFrames + 2 * kSampleGuard;
    }
  }
  module = std::move(loaded);
  return ModLoadStatus::kOk;
}
