// RIFF chunk walk for 16-bit PCM WAV files.
#include "wav_reader.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Decodes a WAV image held in memory by stepping from chunk to chunk until it meets the sample
// data. ReadWav bounds each chunk before the byte helpers read its contents, since they do no
// checking themselves. The format chunk has to come before the data chunk, because its values
// decide how the samples are split into frames and averaged to mono.
uint32_t Little32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t Little16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at) + 4) == tag;
}

}  // namespace

WavAudio ReadWav(const std::vector<uint8_t>& file) {
  if (file.size() < 12 || !TagAt(file, 0, "RIFF") || !TagAt(file, 8, "WAVE"))
    throw std::invalid_argument("not a RIFF/WAVE file");
  WavAudio audio;
  int bits = 0;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const uint32_t size = Little32(file, at + 4);
    const size_t body = at + 8;
    // The loop condition guarantees body is within the file, so the subtraction cannot wrap, and
    // comparing this way avoids overflow in body + size.
    if (size > file.size() - body) throw std::invalid_argument("chunk runs past the end of the file");
    if (TagAt(file, at, "fmt ")) {
      if (size < 16) throw std::invalid_argument("short fmt chunk");
      const uint16_t format = Little16(file, body);
      // 0xFFFE marks the extensible header, whose first 16 bytes have the same layout as plain
      // PCM.
      if (format != 1 && format != 0xFFFE) throw std::invalid_argument("not PCM");
      audio.channels = Little16(file, body + 2);
      audio.sampleRate = static_cast<int>(Little32(file, body + 4));
      bits = Little16(file, body + 14);
    } else if (TagAt(file, at, "data")) {
      // bits stays 0 until a format chunk is read, so data that comes first is rejected here.
      if (bits != 16 || audio.channels < 1 || audio.sampleRate <= 0)
        throw std::invalid_argument("data before a 16-bit PCM fmt chunk");
      const size_t frameBytes = static_cast<size_t>(audio.channels) * 2;
      // Integer division drops an incomplete frame at the end.
      const size_t frames = size / frameBytes;
      audio.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (size_t c = 0; c < static_cast<size_t>(audio.channels); ++c) {
          // The cast restores the sign: bytes FF FF read as 65535 and become -1.
          const int value = static_cast<int16_t>(Little16(file, body + f * frameBytes + c * 2));
          sum += value;
          audio.peak = std::max(audio.peak, std::abs(value));
        }
        // Dividing by the channel count as well keeps the average in range; stereo values 16384
        // and 0 give 0.25.
        audio.samples[f] = static_cast<float>(sum) / (32768.0f * static_cast<float>(audio.channels));
      }
      // Returns at the first data chunk, so anything after it is not examined.
      return audio;
    }
    at = body + size + (size & 1);  // chunks are padded to even length
  }
  throw std::invalid_argument("no data chunk");
}
