// 16-bit stereo PCM in a RIFF WAVE container, little-endian.
#include "platform/capture/wav_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 2 * kChannels;

// Little-endian 16 bits.
void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Little-endian 32 bits.
void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

}  // namespace

// RIFF sizes are 32 bits: a longer recording keeps its data but caps them.
void WavHeader(uint8_t header[44], int sampleRate, uint64_t frames) {
  uint64_t dataBytes = frames * kBytesPerFrame;
  uint32_t data32 = dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes);
  std::memcpy(header, "RIFF", 4);
  Put32(header + 4, 36 + data32);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);  // PCM
  Put16(header + 22, kChannels);
  Put32(header + 24, static_cast<uint32_t>(sampleRate));
  Put32(header + 28, static_cast<uint32_t>(sampleRate) * kBytesPerFrame);
  Put16(header + 32, kBytesPerFrame);
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, data32);
}

// An open file is closed, complete or not.
WavFile::~WavFile() { Abandon(); }

// The header is written at once with zero sizes and completed by Close.
bool WavFile::Open(int fd, const std::string& name, int sampleRate, std::string* error) {
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    *error = "cannot write " + name + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  path_ = name;
  uint8_t header[44];
  WavHeader(header, sampleRate, 0);
  std::fwrite(header, 1, sizeof header, file_);
  sampleRate_ = sampleRate;
  return true;
}

// Samples in the file's byte order, whatever the machine's.
bool WavFile::Write(const int16_t* samples, int frames) {
  if (file_ == nullptr || failed_) return false;
  uint8_t bytes[4096];
  size_t count = static_cast<size_t>(frames) * kChannels;
  for (size_t done = 0; done < count;) {
    size_t chunk = std::min(count - done, sizeof bytes / 2);
    for (size_t i = 0; i < chunk; ++i) {
      Put16(bytes + 2 * i, static_cast<uint16_t>(samples[done + i]));
    }
    if (std::fwrite(bytes, 2, chunk, file_) != chunk) {
      failed_ = true;
      savedErrno_ = errno;
      return false;
    }
    done += chunk;
  }
  frames_ += static_cast<uint64_t>(frames);
  return true;
}

// Rewrites the header with the final sizes and closes the file.
bool WavFile::Close(std::string* error) {
  if (file_ == nullptr) return !failed_;
  uint8_t header[44];
  WavHeader(header, sampleRate_, frames_);
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(header, 1, sizeof header, file_) == sizeof header;
  if (!ok && savedErrno_ == 0) savedErrno_ = errno;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    savedErrno_ = errno;
  }
  file_ = nullptr;
  if (!ok) *error = "cannot write " + path_ + ": " + std::strerror(savedErrno_);
  return ok;
}

// Closes the file as it is.
void WavFile::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}
