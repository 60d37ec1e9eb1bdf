// Reads a 16-bit PCM WAV file into mono samples.
//
//   WavAudio audio = ReadWav(ReadFileBytes("song.wav"));
//   // audio.samples[i] in -1..1, audio.sampleRate in Hz
#pragma once

#include <cstdint>
#include <vector>

struct WavAudio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // the channels averaged
  int peak = 0;                // largest magnitude of any channel, 0-32768
};

// Throws std::invalid_argument for anything but a RIFF/WAVE file with
// 16-bit PCM (or WAVE_FORMAT_EXTENSIBLE holding it).
WavAudio ReadWav(const std::vector<uint8_t>& file);
