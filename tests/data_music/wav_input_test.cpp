// The spectrogram tool's WAV input: the chunk walk and the 16-bit samples.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "wav_reader.h"

namespace {

// Builds small WAV files in memory and checks how ReadWav averages, scales and refuses them. The
// Put helpers append little-endian fields and tags to a byte vector, and StereoWav chains them
// into a file. The refusal test damages such a file or asks for another bit depth.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A stereo WAV with an odd-sized chunk before its data, as writers that add
// metadata produce.
std::vector<uint8_t> StereoWav(uint16_t bits, const std::vector<int16_t>& interleaved) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // readers ignore the RIFF size
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  // Format 1 is plain PCM; the next field is the channel count.
  Put16(b, 1);
  Put16(b, 2);
  Put32(b, 48000);
  Put32(b, 48000 * 4);
  Put16(b, 4);
  Put16(b, bits);
  PutTag(b, "LIST");
  // The size leaves out the pad byte, so a reader must step over 4 bytes to land on the data tag.
  Put32(b, 3);
  for (char c : {'a', 'b', 'c', '\0'}) b.push_back(static_cast<uint8_t>(c));  // three bytes and the pad
  PutTag(b, "data");
  Put32(b, static_cast<uint32_t>(interleaved.size() * 2));
  for (int16_t v : interleaved) Put16(b, static_cast<uint16_t>(v));
  return b;
}

TEST(WavInput, StereoIsAveragedAndThePeakKept) {
  const WavAudio audio = ReadWav(StereoWav(16, {16384, 0, -32768, -32768, 100, -100}));
  EXPECT_EQ(audio.sampleRate, 48000);
  EXPECT_EQ(audio.channels, 2);
  ASSERT_EQ(audio.samples.size(), 3u);
  // (16384 + 0) / 2 / 32768 = 0.25.
  EXPECT_FLOAT_EQ(audio.samples[0], 0.25f);
  EXPECT_FLOAT_EQ(audio.samples[1], -1.0f);
  EXPECT_FLOAT_EQ(audio.samples[2], 0.0f);
  // The peak is in raw sample units; 32768 is one more than int16_t can hold.
  EXPECT_EQ(audio.peak, 32768);
}

TEST(WavInput, RefusesWhatItCannotRead) {
  EXPECT_THROW(ReadWav(StereoWav(8, {0, 0})), std::invalid_argument) << "8-bit";
  std::vector<uint8_t> notWave = StereoWav(16, {0, 0});
  // Byte 8 is the first of the WAVE tag, after the RIFF tag and its size.
  notWave[8] = 'X';
  EXPECT_THROW(ReadWav(notWave), std::invalid_argument);
  std::vector<uint8_t> truncated = StereoWav(16, {1, 2, 3, 4});
  // Five of the eight data bytes remain while the chunk still announces eight.
  truncated.resize(truncated.size() - 3);
  EXPECT_THROW(ReadWav(truncated), std::invalid_argument) << "data chunk cut short";
}

}  // namespace
